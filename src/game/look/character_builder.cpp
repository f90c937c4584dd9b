/*
 * Builds a character's body out of primitive shapes hung on a tree of named bones, as a man, a
 * woman or the archer. Build works outward from the pelvis: a bone is positioned relative to its
 * parent, so the parent has to exist before the helper that adds to it runs. Shapes added through
 * Kit are recorded with their colour in the look's part list; the rain cloud and the warning mark
 * call Part directly and stay out of it. The effects and the shadow are handed to the look at the
 * end.
 */
#include "game/look/character_builder.h"

#include "anim/skeleton.h"
#include "game/look/palette.h"
#include "game/look/shape_kit.h"
#include "render/lighting.h"
#include "scene/node.h"

#include <glm/gtc/quaternion.hpp>

namespace look {
namespace {

using engine::GameObject;
using engine::PrimitiveShape;
using S = PrimitiveShape;

// Adds shapes and records them in the look's own list. It holds that list by reference, so it must
// not outlive the look.
struct Kit {
    std::vector<LookPart>& parts;
    void Add(GameObject& owner, S shape, glm::vec3 size, glm::vec3 offset, unsigned color,
             glm::vec3 degrees = glm::vec3(0.0f), bool shadows = true) {
        engine::MeshRenderer* r = Part(owner, shape, size, offset, Hex(color), degrees);
        // Nothing is recorded for a shape that could not be made, so no entry starts with a null
        // renderer.
        if (!r) return;
        r->SetCastsShadows(shadows);
        // The colour is read back from the renderer, so the record holds what the renderer really
        // has.
        parts.push_back({r, r->Color()});
    }
};

// A steady, looping fall with no burst. Rate times lifetime is 45 * 0.8 = 36 drops at a time, well
// within the limit of 80.
engine::ParticleSettings Rain() {
    engine::ParticleSettings s;
    s.color = {0.45f, 0.68f, 1.0f, 0.95f};
    s.startSize = 0.07f;
    s.speed = 0.5f;
    s.radius = 0.5f;
    s.lifetime = 0.8f;
    s.gravity = 1.0f;
    s.burstCount = 0;
    s.rate = 45.0f;
    s.duration = 1.0f;
    s.loop = true;
    s.maxParticles = 80;
    return s;
}

// A single puff of 8 particles. Gravity has the opposite sign to the rain's, so they drift up
// instead of falling.
engine::ParticleSettings Burst(glm::vec4 color) {
    engine::ParticleSettings s;
    s.color = color;
    s.startSize = 0.16f;
    s.speed = 1.4f;
    s.spread = 40.0f;
    s.lifetime = 0.9f;
    s.gravity = -0.1f;
    s.burstCount = 8;
    s.duration = 0.0f;
    return s;
}

// The face looks along +z: eyes, cheeks and nose have positive z, while the bulk of the hair lies
// at negative z. The small face pieces cast no shadow.
void Head(Kit& k, GameObject& head, const palette::Outfit& o, LookKind kind) {
    k.Add(head, S::Sphere, {0.46f, 0.44f, 0.44f}, {0, 0.2f, 0.01f}, o.skin);
    for (float side : {-1.0f, 1.0f}) {
        k.Add(head, S::Sphere, {0.07f, 0.1f, 0.05f}, {0.085f * side, 0.23f, 0.205f}, palette::kEyes,
              {}, false);
        k.Add(head, S::Sphere, {0.08f, 0.045f, 0.03f}, {0.14f * side, 0.14f, 0.19f},
              palette::kCheeks, {}, false);
    }
    k.Add(head, S::Sphere, {0.06f, 0.06f, 0.06f}, {0, 0.17f, 0.225f}, o.skin, {}, false);
    if (kind == LookKind::Woman) {
        // Long hair: a cap, a fall down the back, and a bun or ponytail.
        k.Add(head, S::Sphere, {0.5f, 0.34f, 0.5f}, {0, 0.3f, -0.02f}, o.hair);
        k.Add(head, S::Capsule, {0.44f, 0.5f, 0.22f}, {0, 0.08f, -0.14f}, o.hair);
        k.Add(head, S::Sphere, {0.2f, 0.2f, 0.2f}, {0, 0.44f, -0.12f}, o.hair);
    } else if (kind == LookKind::Man) {
        k.Add(head, S::Sphere, {0.49f, 0.26f, 0.48f}, {0, 0.33f, -0.02f}, o.hair);
    } else {
        // The archer's cap with a feather.
        k.Add(head, S::Cone, {0.5f, 0.34f, 0.5f}, {0, 0.48f, -0.02f}, o.top, {-12, 0, 0});
        k.Add(head, S::Cylinder, {0.52f, 0.06f, 0.52f}, {0, 0.35f, 0}, o.top);
        k.Add(head, S::Capsule, {0.05f, 0.36f, 0.12f}, {0.16f, 0.5f, -0.1f}, 0xFF4F6E,
              {-35, 0, 20});
        k.Add(head, S::Sphere, {0.48f, 0.2f, 0.46f}, {0, 0.3f, -0.05f}, o.hair);
    }
}

// Chains upper arm, forearm and hand, so turning one bone carries the rest. `side` is -1 for left
// and 1 for right and mirrors x. The hand is written to `handOut` unconditionally, so the pointer
// must not be null; Build hangs the bow and the arrow on it.
void Arm(Kit& k, GameObject& chest, float side, const palette::Outfit& o, LookKind kind,
         GameObject** handOut) {
    const char* s = side < 0 ? "L" : "R";
    const bool broad = kind == LookKind::Man;
    GameObject* upper =
        Bone(chest, std::string("upper_arm.") + s, {side * (broad ? 0.23f : 0.2f), 0.17f, 0});
    // A woman's arm is bare below the shoulder ball, which keeps the dress colour; the other kinds
    // wear a sleeve down to the elbow.
    const unsigned sleeve = kind == LookKind::Woman ? o.skin : o.top;
    k.Add(*upper, S::Sphere, glm::vec3(broad ? 0.17f : 0.14f), {0, 0, 0}, o.top);
    k.Add(*upper, S::Capsule, {0.12f, 0.32f, 0.12f}, {0, -0.13f, 0}, sleeve);
    GameObject* fore = Bone(*upper, std::string("forearm.") + s, {0, -0.27f, 0});
    k.Add(*fore, S::Capsule, {0.105f, 0.3f, 0.105f}, {0, -0.12f, 0}, o.skin);
    GameObject* hand = Bone(*fore, std::string("hand.") + s, {0, -0.25f, 0});
    k.Add(*hand, S::Sphere, {0.13f, 0.13f, 0.12f}, {0, -0.03f, 0}, o.skin);
    *handOut = hand;
}

// The offsets add up to the standing height: the pelvis at 0.95, less 0.05, 0.42 and 0.42, puts
// the foot bone at 0.06. Its box is 0.1 high, so the sole ends at 0.01, just above the root.
// Changing one length means changing the pelvis height in Build too.
void Leg(Kit& k, GameObject& pelvis, float side, const palette::Outfit& o, LookKind kind) {
    const char* s = side < 0 ? "L" : "R";
    GameObject* thigh = Bone(pelvis, std::string("thigh.") + s, {side * 0.1f, -0.05f, 0});
    const unsigned legs = kind == LookKind::Woman ? o.skin : o.bottom;
    k.Add(*thigh, S::Capsule, {kind == LookKind::Woman ? 0.13f : 0.16f, 0.46f, 0.16f},
          {0, -0.2f, 0}, legs);
    GameObject* shin = Bone(*thigh, std::string("shin.") + s, {0, -0.42f, 0});
    k.Add(*shin, S::Capsule, {0.13f, 0.44f, 0.13f}, {0, -0.2f, 0}, legs);
    GameObject* foot = Bone(*shin, std::string("foot.") + s, {0, -0.42f, 0.04f});
    k.Add(*foot, S::Box, {0.15f, 0.1f, 0.26f}, {0, -0.0f, 0.05f}, o.shoes);
}

void Wings(Kit& k, GameObject& chest) {
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        GameObject* wing = Bone(chest, left ? "wing.L" : "wing.R", {side * 0.1f, 0.12f, -0.16f});
        // The flight's wing beat turns "wingBeat" from its rest angles (-90, 0, -/+90) to
        // (-90, 0, 0) and back. Under a pivot that undoes the rest angles, the wing looks as
        // built at rest, and the beat swings it down by a quarter turn: a downstroke.
        const glm::quat rest = engine::EulerToQuat({-90.0f, 0.0f, side * 90.0f});
        // The pivot has to sit between wing and beat: its inverse rotation times the rest rotation
        // is the identity, so the feather offsets below can be read in the wing's own axes.
        GameObject* pivot = Bone(*wing, left ? "wingPivot.L" : "wingPivot.R", {0, 0, 0});
        pivot->GetNode().SetLocalRotation(glm::inverse(rest));
        GameObject* beat = Bone(*pivot, left ? "wingBeat.L" : "wingBeat.R", {0, 0, 0});
        beat->GetNode().SetLocalRotation(rest);
        // Three feathers fanned out and back, longest on top.
        for (int f = 0; f < 3; ++f) {
            // Lengths come out as 0.78, 0.64 and 0.50. The tilts are 62, 40 and 18 degrees and are
            // halved where they are used, giving 31, 20 and 9.
            const float length = 0.78f - 0.14f * f;
            const float tilt = 62.0f - 22.0f * f;
            k.Add(*beat, S::Sphere, {length, 0.19f, 0.05f},
                  {side * (0.26f + 0.03f * f), 0.14f - 0.11f * f, -0.04f - 0.02f * f},
                  f == 0 ? palette::kWings : 0xEAF4FF, {0, side * 18.0f, side * tilt * 0.5f});
        }
    }
}

void Bow(Kit& k, GameObject& hand) {
    GameObject* bow = Bone(hand, "Bow", {0, -0.04f, 0.04f});
    // An arc of short staves, held at its middle, with its string toward the archer.
    constexpr int kStaves = 7;
    // The half step centres each stave in its share of the 120 degrees: seven staves run from
    // about -51 to 51 degrees, and the fourth sits at 0. There z is 0.42 - 0.36 = 0.06, where the
    // gold grip is placed.
    for (int i = 0; i < kStaves; ++i) {
        const float a = glm::radians(-60.0f + 120.0f * (i + 0.5f) / kStaves);
        const glm::vec3 at(0, std::sin(a) * 0.42f, std::cos(a) * 0.42f - 0.36f);
        k.Add(*bow, S::Capsule, {0.045f, 0.14f, 0.045f}, at, palette::kWood,
              {glm::degrees(a), 0, 0});
    }
    // The string joins the ends of the arc at 60 degrees: y is 0.42 * sin 60 = 0.364 either way,
    // hence the length of 0.73, and z is 0.42 * 0.5 - 0.36 = -0.15. A new radius or angle needs
    // new numbers here.
    k.Add(*bow, S::Cylinder, {0.012f, 0.73f, 0.012f}, {0, 0, -0.15f}, 0xF4F0E8, {}, false);
    k.Add(*bow, S::Sphere, glm::vec3(0.07f), {0, 0, 0.06f}, palette::kGold);
}

void Arrow(Kit& k, GameObject& hand) {
    GameObject* arrow = Bone(hand, "Arrow", {0, -0.05f, 0.05f});
    // The quarter turn about x lays the shaft along z, from -0.15 to 0.55. The head, 0.12 long and
    // centred at 0.6, overlaps its end slightly so no gap shows.
    k.Add(*arrow, S::Cylinder, {0.025f, 0.7f, 0.025f}, {0, 0, 0.2f}, 0xE9D2A6, {90, 0, 0}, false);
    k.Add(*arrow, S::Cone, {0.07f, 0.12f, 0.07f}, {0, 0, 0.6f}, 0xB8C2CC, {90, 0, 0}, false);
    k.Add(*arrow, S::Box, {0.1f, 0.004f, 0.12f}, {0, 0, -0.12f}, 0xFF4F6E, {}, false);
}

// Carries what Build stores in the look; `rain` stays null when the particle component could not
// be added.
struct Effects {
    engine::ParticleEffect* rain = nullptr;
    GameObject* cloud = nullptr;
    GameObject* warning = nullptr;
};

Effects AddEffects(GameObject& root) {
    Effects out;
    GameObject* cloudObject = Bone(root, "RainCloud", {0, 2.55f, 0});
    auto* rain = cloudObject->AddComponent<engine::ParticleEffect>();
    if (rain) {
        rain->SetSettings(Rain());
        out.rain = rain;
    }
    // The puffs get an object of their own so that they can be hidden without switching off the
    // rain, which sits on their parent. This child is what is returned as the cloud.
    GameObject* puffs = Bone(*cloudObject, "Puffs", {0, 0, 0});
    // A dark storm cloud, wider than the head, that reads from far down the road.
    const glm::vec4 grey = Hex(0x5E6478);
    // Each entry is an offset in xyz and a width in w, flattened to 0.8 of that in height: the
    // first puff is 0.62 wide and about 0.5 high.
    for (glm::vec4 p : {glm::vec4(0, 0.1f, 0, 0.62f), glm::vec4(-0.38f, 0, 0.03f, 0.46f),
                        glm::vec4(0.4f, -0.01f, 0, 0.48f), glm::vec4(0.1f, 0.03f, 0.22f, 0.44f),
                        glm::vec4(-0.12f, 0.02f, -0.2f, 0.42f)})
        Part(*puffs, S::Sphere, {p.w, p.w * 0.8f, p.w}, glm::vec3(p), grey)->SetCastsShadows(false);
    // The warning mark over a sad character near the archer: a red badge with a "!".
    GameObject* warning = Bone(root, "Warning", {0, 3.35f, 0});
    Part(*warning, S::Sphere, {0.5f, 0.5f, 0.12f}, {0, 0, 0}, Hex(0xFF3030))->SetEmission(0.8f);
    Part(*warning, S::Capsule, {0.08f, 0.22f, 0.05f}, {0, 0.05f, 0.06f}, Hex(0xFFFFFF))
        ->SetEmission(1.0f);
    Part(*warning, S::Sphere, {0.08f, 0.08f, 0.05f}, {0, -0.14f, 0.06f}, Hex(0xFFFFFF))
        ->SetEmission(1.0f);
    // The exact type comparison is what makes the static_cast valid, since the object can hold
    // other components as well.
    for (const auto& c : warning->Components())
        if (&c->Type() == &engine::MeshRenderer::StaticType())
            static_cast<engine::MeshRenderer*>(c.get())->SetCastsShadows(false);
    // The mark and, below, the puffs start hidden; the look receives both pointers to switch them.
    warning->SetActive(false);
    out.warning = warning;
    puffs->SetActive(false);
    out.cloud = puffs;

    // The two emoji effects are not returned in Effects, so their names are what tells them apart
    // under the root.
    GameObject* happy = Bone(root, "HappyEmoji", {0, 2.2f, 0});
    if (auto* e = happy->AddComponent<engine::ParticleEffect>())
        e->SetSettings(Burst({1.0f, 0.35f, 0.6f, 1.0f}));
    GameObject* angry = Bone(root, "AngryEmoji", {0, 2.2f, 0});
    if (auto* e = angry->AddComponent<engine::ParticleEffect>())
        e->SetSettings(Burst({1.0f, 0.3f, 0.1f, 1.0f}));
    return out;
}

}  // namespace

void CharacterBuilder::Build(CharacterLook& look) {
    GameObject& root = look.GetGameObject();
    // Emptied first, so a repeated build does not leave entries from the one before; Kit then
    // refills the list through its reference.
    look._parts.clear();
    Kit k{look._parts};
    const LookKind kind = look._kind;
    // Man and woman pick their outfit by variant; the archer has a single one and ignores it.
    const palette::Outfit o = kind == LookKind::Man     ? palette::Man(look._variant)
                              : kind == LookKind::Woman ? palette::Woman(look._variant)
                                                        : palette::Archer();

    // Up the spine the bones stand at 0.95, 1.07, 1.23, 1.43 and 1.51. The head shape is centred
    // 0.2 above the last and reaches about 1.93, below the emoji at 2.2 and the cloud at 2.55.
    GameObject* pelvis = Bone(root, "spine", {0, 0.95f, 0});
    k.Add(*pelvis, S::Sphere, {0.34f, 0.24f, 0.24f}, {0, 0.02f, 0}, o.bottom);
    if (kind == LookKind::Woman) {
        // The dress: a flared skirt from the waist.
        k.Add(*pelvis, S::Cone, {0.62f, 0.56f, 0.52f}, {0, -0.12f, 0}, o.bottom);
    }
    Leg(k, *pelvis, -1.0f, o, kind);
    Leg(k, *pelvis, 1.0f, o, kind);

    GameObject* waist = Bone(*pelvis, "spine.001", {0, 0.12f, 0});
    if (kind == LookKind::Man)
        k.Add(*waist, S::Capsule, {0.42f, 0.55f, 0.28f}, {0, 0.19f, 0}, o.top);
    else if (kind == LookKind::Woman)
        k.Add(*waist, S::Capsule, {0.33f, 0.5f, 0.24f}, {0, 0.17f, 0}, o.top);
    else {
        k.Add(*waist, S::Capsule, {0.38f, 0.52f, 0.27f}, {0, 0.18f, 0}, o.top);
        k.Add(*waist, S::Cylinder, {0.4f, 0.06f, 0.29f}, {0, 0.0f, 0}, o.bottom);
        k.Add(*waist, S::Box, {0.08f, 0.06f, 0.02f}, {0, 0.0f, 0.145f}, palette::kGold);
    }
    GameObject* chest = Bone(*waist, "spine.003", {0, 0.16f, 0});
    GameObject* neck = Bone(*chest, "spine.004", {0, 0.2f, 0});
    k.Add(*neck, S::Cylinder, {0.12f, 0.12f, 0.12f}, {0, 0.02f, 0}, o.skin);
    GameObject* head = Bone(*neck, "spine.006", {0, 0.08f, 0});
    Head(k, *head, o, kind);

    GameObject* leftHand = nullptr;
    GameObject* rightHand = nullptr;
    Arm(k, *chest, -1.0f, o, kind, &leftHand);
    Arm(k, *chest, 1.0f, o, kind, &rightHand);

    // Both hand pointers are set by now, because Arm fills them for every kind. The bow goes to
    // the left hand and the arrow to the right.
    if (kind == LookKind::Archer) {
        Wings(k, *chest);
        Bow(k, *leftHand);
        Arrow(k, *rightHand);
        // Negative z puts the quiver on the back. The arrow tip repeats its tilt of -20 degrees,
        // so the two must be changed together.
        GameObject* quiver = Bone(*chest, "Quiver", {0.1f, -0.05f, -0.17f});
        k.Add(*quiver, S::Cylinder, {0.13f, 0.42f, 0.13f}, {0, 0, 0}, palette::kWood, {0, 0, -20});
        k.Add(*quiver, S::Cone, {0.05f, 0.1f, 0.05f}, {-0.06f, 0.25f, 0}, 0xFF4F6E, {0, 0, -20});
    }
    const Effects effects = AddEffects(root);
    look._rain = effects.rain;
    look._cloud = effects.cloud;
    look._warning = effects.warning;

    // The blob shadow lies on an object of its own, which the look keeps under the body:
    // a ragdoll dragged away by a rope takes it along.
    GameObject* shadow = Bone(root, "Shadow", {0, 0, 0});
    if (auto* blob = shadow->AddComponent<engine::ContactShadow>()) blob->SetRadius(0.5f);
    look._shadow = shadow;
}

}  // namespace look
