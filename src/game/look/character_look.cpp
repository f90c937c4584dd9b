/*
 * Builds a character's look on waking and keeps it current in each late update. Waking makes the
 * shapes if the object lacks them, then fits skeleton, animator and mood onto them. From then on
 * the rain effect decides whether the character is sad: SetMood only starts or stops it, and
 * LateUpdate reads it back and recolours the parts on a change. The warning step uses the flag set
 * by that recolouring, so it has to come after it.
 */
#include "game/look/character_look.h"

#include <algorithm>
#include <cmath>

#include "anim/animator.h"
#include "anim/skeleton.h"
#include "camera/camera.h"
#include "game/look/character_builder.h"
#include "game/look/look_clips.h"
#include "game/look/shape_kit.h"
#include "loop/time.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace look {
namespace {

// Build takes an empty chest as the sign that a skeleton has no map yet, so the chest entry must
// stay filled.
engine::HumanoidMap Humanoid() {
    engine::HumanoidMap m;
    m.hips = "spine";
    m.spine = "spine.001";
    m.chest = "spine.003";
    m.neck = "spine.004";
    m.head = "spine.006";
    m.leftUpperArm = "upper_arm.L";
    m.leftLowerArm = "forearm.L";
    m.leftHand = "hand.L";
    m.rightUpperArm = "upper_arm.R";
    m.rightLowerArm = "forearm.R";
    m.rightHand = "hand.R";
    m.leftUpperLeg = "thigh.L";
    m.leftLowerLeg = "shin.L";
    m.leftFoot = "foot.L";
    m.rightUpperLeg = "thigh.R";
    m.rightLowerLeg = "shin.R";
    m.rightFoot = "foot.R";
    return m;
}

}  // namespace

void LookPart::Describe(engine::FieldTable<LookPart>& t) {
    t.Field("part", &LookPart::part);
    t.Field("color", &LookPart::color);
}

// _shownSad, _player and _pelvis are left out because they are worked out again while running:
// Build sets the first through ShowSad, and the other two are looked up whenever their handle is
// dead.
const engine::TypeInfo& CharacterLook::StaticType() {
    return engine::DefineType<CharacterLook>(
        "CharacterLook", [](engine::FieldTable<CharacterLook>& t) {
            t.Field("_kind", &CharacterLook::_kind);
            t.Field("_variant", &CharacterLook::_variant);
            t.Field("_mood", &CharacterLook::_mood);
            t.Field("_startState", &CharacterLook::_startState);
            t.Field("_addAnimator", &CharacterLook::_addAnimator);
            t.Field("_parts", &CharacterLook::_parts);
            t.Field("_rain", &CharacterLook::_rain);
            t.Field("_cloud", &CharacterLook::_cloud);
            t.Field("_shadow", &CharacterLook::_shadow);
            t.Field("_warning", &CharacterLook::_warning);
        });
}

void CharacterLook::Awake() {
    Build();
}

void CharacterLook::Build() {
    engine::GameObject& root = GetGameObject();
    // A clone arrives with its bones, parts and effects already made.
    if (!root.GetNode().Find("spine")) CharacterBuilder::Build(*this);

    auto* skeleton = root.GetComponent<engine::Skeleton>();
    if (!skeleton) {
        skeleton = root.AddComponent<engine::Skeleton>();  // binds the bones as it wakes
        if (skeleton) skeleton->SetHumanoid(Humanoid());
    } else {
        // This skeleton may have woken before the bones were built, so it binds them now. A map
        // that already names a chest is kept.
        skeleton->BindHierarchy();
        if (skeleton->Humanoid().chest.empty()) skeleton->SetHumanoid(Humanoid());
    }
    auto* animator = root.GetComponent<engine::Animator>();
    // _addAnimator only governs adding one; an animator already on the object is used either way.
    if (!animator && _addAnimator) {
        animator = root.AddComponent<engine::Animator>();
        if (animator)
            animator->SetController(_kind == LookKind::Archer ? ArcherController()
                                                              : CharacterController());
    } else if (animator && !animator->CurrentState().empty()) {
        // Its state began before the bones existed: begin it again to find them.
        animator->Play(animator->CurrentState());
    }
    // Comes last so that a start state wins over the entry state or the one just begun again.
    if (animator && !_startState.empty()) animator->Play(_startState);
    // Only Sad needs a push. With Happy the rain is left as it is, so a character whose rain
    // already plays is shown sad.
    if (_mood == LookMood::Sad) SetMood(LookMood::Sad);
    // Called without a comparison, since LateUpdate repaints only on a change and would leave the
    // first colours unset.
    ShowSad(_rain.IsAlive() && _rain->IsPlaying());
}

void CharacterLook::SetMood(LookMood mood) {
    engine::ParticleEffect* rain = _rain.Get();
    if (!rain) return;
    if (mood == LookMood::Sad && !rain->IsPlaying()) rain->Play();
    if (mood == LookMood::Happy) rain->Stop();
}

void CharacterLook::LateUpdate() {
    const engine::ParticleEffect* rain = _rain.Get();
    const bool sad = rain && rain->IsActiveAndEnabled() && rain->IsPlaying();
    if (sad != _shownSad) ShowSad(sad);
    FollowBody();
    ShowWarning();
}

void CharacterLook::ShowWarning() {
    engine::GameObject* warning = _warning.Get();
    if (!warning) return;
    bool near = false;
    if (_shownSad && _kind != LookKind::Archer) {
        // The handle is kept between frames, and the search by tag runs again only once it is
        // dead.
        if (!_player.IsAlive())
            if (engine::World* world = engine::World::CurrentOrNull())
                _player = world->FindWithTag("Player");
        if (const engine::GameObject* player = _player.Get())
            near = glm::distance(player->GetNode().Position(), GetNode().Position()) <=
                   kWarningDistance;
    }
    if (warning->ActiveSelf() != near) warning->SetActive(near);
    if (!near) return;
    // Turned to the camera and beating, so it reads from any side.
    if (const engine::Camera* camera = engine::Camera::Main()) {
        engine::Node& node = warning->GetNode();
        node.LookAt(camera->GetNode().Position());
    }
    // Swings between 0.85 and 1.15 about every 0.7 seconds (2 pi / 9). It replaces the badge's
    // local scale outright, so any other scale set there is lost.
    const float beat = 1.0f + 0.15f * std::sin(static_cast<float>(engine::Time::GameTime()) * 9.0f);
    warning->GetNode().SetLocalScale(glm::vec3(beat));
}

void CharacterLook::FollowBody() {
    engine::GameObject* shadow = _shadow.Get();
    if (!shadow) return;
    if (!_pelvis.IsAlive())
        if (engine::Node* pelvis = GetNode().Find("spine")) _pelvis = &pelvis->Owner();
    const engine::GameObject* pelvis = _pelvis.Get();
    if (!pelvis) return;
    // Under the pelvis, at the height the feet would have if it stood: a body lifted by the
    // rope lifts its shadow too, which then fades, and one lying down keeps it dark.
    const glm::vec3 body = pelvis->GetNode().Position();
    const glm::vec3 root = GetNode().Position();
    // With the root at 0, a pelvis at 2.95 gives a shadow height of 2.0; one lying at 0.3 gives
    // -0.65, which is clamped to 0 so the shadow never sinks below the root.
    const float height = std::max(0.0f, body.y - root.y - kPelvisHeight);
    shadow->GetNode().SetPosition({body.x, root.y + height, body.z});
}

// Both colours come from the stored happy colour, not from the renderer's present one, so repeated
// calls don't grey a part twice.
void CharacterLook::ShowSad(bool sad) {
    _shownSad = sad;
    for (const LookPart& p : _parts)
        if (engine::MeshRenderer* r = p.part.Get()) r->SetColor(sad ? Greyed(p.color) : p.color);
    if (engine::GameObject* cloud = _cloud.Get()) cloud->SetActive(sad);
}

}  // namespace look
