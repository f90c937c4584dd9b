/*
 * Builds level props out of primitive shapes. BuildProp packs the target object, the stretch and
 * the colour into a Builder and hands it to one function per kind, which adds a mesh component on
 * that object for each shape. Sizes and offsets are written for an unstretched prop, and
 * Builder::Add multiplies both by the stretch. A colour with alpha 0 is resolved by Or, either in
 * BuildProp or in the kind's own function.
 */
#include "game/look/prop_builder.h"

#include "game/look/palette.h"
#include "game/look/shape_kit.h"
#include "ui/world_text.h"

namespace look {
namespace {

using engine::GameObject;
using S = engine::PrimitiveShape;

struct Builder {
    GameObject& at;
    glm::vec3 size;
    glm::vec4 main;

    // The stretch multiplies s component by component before any turn, so on a part turned 90
    // about x the y stretch changes its depth and the z stretch its height.
    engine::MeshRenderer* Add(S shape, glm::vec3 s, glm::vec3 offset, const glm::vec4& color,
                              glm::vec3 degrees = glm::vec3(0.0f), bool shadows = true) {
        engine::MeshRenderer* r = Part(at, shape, s * size, offset * size, color, degrees);
        if (r) r->SetCastsShadows(shadows);
        return r;
    }
};

glm::vec4 Or(const glm::vec4& chosen, unsigned fallback) {
    return chosen.a > 0.0f ? chosen : Hex(fallback);
}

// The strips are all centred at y 0 and get their order from their thickness: tops at 0.02 for the
// path, 0.025 for the bands and 0.04 for the borders. Equal heights would make the overlapping
// faces flicker. The 53 bands run from z -156 to 156, inside the path's ends at 160.
void Ground(Builder& b) {
    b.Add(S::Plane, {80, 1, 320}, {0, 0, 0}, b.main, {}, false)->SetGloss(0.0f);
    b.Add(S::Box, {6.4f, 0.04f, 320}, {0, 0.0f, 0}, Hex(0xEBC889), {}, false)->SetGloss(0.05f);
    for (float side : {-1.0f, 1.0f})
        b.Add(S::Box, {0.35f, 0.08f, 320}, {side * 3.3f, 0.0f, 0}, Hex(0xC99A5B), {}, false);
    // Bands across the path every few steps, so that walking along it shows.
    for (int i = -26; i <= 26; ++i)
        b.Add(S::Box, {6.3f, 0.05f, 0.5f}, {0, 0.0f, 6.0f * i}, Hex(0xE0B774), {}, false);
}

void Gate(Builder& b) {
    const glm::vec4 wood = b.main;
    for (float side : {-1.0f, 1.0f}) {
        b.Add(S::Cylinder, {0.4f, 3.2f, 0.4f}, {side * 2.1f, 1.6f, 0}, Hex(0x7C8597));
        b.Add(S::Sphere, glm::vec3(0.5f), {side * 2.1f, 3.3f, 0}, Hex(palette::kGold));
    }
    b.Add(S::Box, {4.2f, 0.3f, 0.3f}, {0, 2.9f, 0}, wood);
    b.Add(S::Box, {4.2f, 0.3f, 0.3f}, {0, 0.5f, 0}, wood);
    // Bars from x -1.4 to 1.4. The tint is 0.8 of the wood plus 0.04 per channel (0.2 of 51/255);
    // the weights add up to 1, so an opaque wood colour keeps alpha 1.
    for (int i = 0; i < 5; ++i)
        b.Add(S::Cylinder, {0.14f, 2.4f, 0.14f}, {-1.4f + 0.7f * i, 1.7f, 0},
              wood * 0.8f + 0.2f * Hex(0x333333));
    // A big padlock: the gate opens with a key.
    b.Add(S::Box, {0.7f, 0.6f, 0.25f}, {0, 1.6f, -0.2f}, Hex(palette::kGold));
    b.Add(S::Cylinder, {0.45f, 0.1f, 0.45f}, {0, 2.0f, -0.2f}, Hex(0xC9CED8), {90, 0, 0});
    b.Add(S::Sphere, {0.14f, 0.2f, 0.08f}, {0, 1.6f, -0.34f}, Hex(0x3B2B10), {}, false);
}

void Key(Builder& b) {
    const glm::vec4 gold = Or(b.main, palette::kGold);
    b.Add(S::Cylinder, {0.8f, 0.16f, 0.8f}, {0, 0.9f, 0}, gold, {90, 0, 0});
    // Thicker than the disc around it, 0.18 against 0.16, so it stands 0.01 proud on both faces
    // and reads as the hole.
    b.Add(S::Cylinder, {0.38f, 0.18f, 0.38f}, {0, 0.9f, 0}, Hex(0x8A5A00), {90, 0, 0});
    b.Add(S::Box, {0.16f, 1.0f, 0.14f}, {0, 0.05f, 0}, gold);
    b.Add(S::Box, {0.3f, 0.14f, 0.14f}, {0.2f, -0.25f, 0}, gold);
    b.Add(S::Box, {0.22f, 0.14f, 0.14f}, {0.16f, -0.05f, 0}, gold);
    b.Add(S::Sphere, glm::vec3(0.12f), {0, 0.9f, -0.1f}, Hex(0xFFF3C4), {}, false)
        ->SetEmission(0.6f);
}

// The order of the Add calls must match the indices in prop_builder.h: rim 0, surface 1, bubbles 2
// to 6. New parts belong after the bubbles, as the rocks do, and the bubble list must keep
// kLavaBubbles entries.
void Lava(Builder& b) {
    b.Add(S::Cylinder, {4.6f, 0.16f, 4.6f}, {0, 0.06f, 0}, Hex(0x4A3B3A));
    b.Add(S::Cylinder, {4.1f, 0.18f, 4.1f}, {0, 0.08f, 0}, Or(b.main, 0xFF5A1F), {}, false)
        ->SetEmission(0.85f);
    const glm::vec3 bubbles[] = {{-1.0f, 0.2f, 0.6f},
                                 {0.8f, 0.2f, -0.7f},
                                 {0.3f, 0.2f, 1.1f},
                                 {-0.6f, 0.2f, -1.0f},
                                 {1.3f, 0.2f, 0.4f}};
    for (const glm::vec3& p : bubbles)
        b.Add(S::Sphere, {0.45f, 0.22f, 0.45f}, p, Hex(0xFFC23A), {}, false)->SetEmission(0.95f);
    for (int i = 0; i < 7; ++i) {
        // Rocks sit about 51.4 degrees apart on a circle of radius 2.35, which hides the rim's
        // edge at 2.3.
        const float a = glm::radians(360.0f / 7 * i + 20.0f);
        b.Add(S::Sphere, {0.7f, 0.45f, 0.6f}, {std::cos(a) * 2.35f, 0.12f, std::sin(a) * 2.35f},
              Hex(0x5E4D4A));
    }
}

void LavaAnchor(Builder& b) {
    b.Add(S::Cylinder, {0.22f, 1.6f, 0.22f}, {0, 0.8f, 0}, Hex(0x8C96A8));
    b.Add(S::Cylinder, {0.7f, 0.14f, 0.7f}, {0, 1.75f, 0}, Or(b.main, 0x33D6FF), {90, 0, 0})
        ->SetEmission(0.25f);
    b.Add(S::Sphere, glm::vec3(0.3f), {0, 1.75f, 0}, Hex(0xFFFFFF), {}, false)->SetEmission(0.5f);
}

void Springboard(Builder& b) {
    b.Add(S::Box, {3.0f, 0.3f, 2.4f}, {0, 0.15f, 0}, Hex(0x444B66));
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
            b.Add(S::Cylinder, {0.4f, 0.12f, 0.4f}, {side * 0.9f, 0.4f + 0.16f * i, 0.3f},
                  Hex(0xC9CED8));
    b.Add(S::Box, {3.0f, 0.22f, 2.8f}, {0, 0.85f, 0}, Or(b.main, 0xFFC23A), {-14, 0, 0});
    for (int i = 0; i < 3; ++i)
        b.Add(S::Box, {3.02f, 0.24f, 0.3f}, {0, 0.85f + 0.19f * (i - 1) * 0.95f, (i - 1) * 0.8f},
              Hex(0xFF4F6E), {-14, 0, 0}, false);
}

void PopUpTarget(Builder& b) {
    b.Add(S::Cylinder, {0.18f, 1.2f, 0.18f}, {0, 0.6f, 0}, Hex(palette::kWood));
    const unsigned rings[] = {0xFF3B4E, 0xFFFFFF, 0xFF3B4E, 0xFFFFFF, 0xFFC23A};
    for (int i = 0; i < 5; ++i) {
        // Diameters run 1.6, 1.3, 1.0, 0.7, 0.4. Each ring is 0.02 thicker and sits 0.01 nearer to
        // -z, so its front stands 0.02 ahead of the larger one and stays visible. The first alone
        // casts a shadow, as it covers the others.
        const float d = 1.6f - 0.3f * i;
        b.Add(S::Cylinder, {d, 0.12f + 0.02f * i, d}, {0, 1.9f, -0.01f * i}, Hex(rings[i]),
              {90, 0, 0}, i == 0);
    }
}

void MultiplierTile(Builder& b, const std::string& label) {
    b.Add(S::Box, {3.0f, 0.3f, 3.0f}, {0, 0.15f, 0}, b.main)->SetGloss(0.5f);
    // Its top at 0.32 lies between the base's 0.30 and the label's 0.34, which keeps the three
    // layers apart.
    b.Add(S::Box, {2.6f, 0.32f, 2.6f}, {0, 0.16f, 0}, glm::mix(b.main, Hex(0xFFFFFF), 0.3f), {},
          false);
    if (label.empty()) return;
    // The text needs a turn of its own to lie flat, hence a child object. Its height follows the
    // stretch, while its font size does not.
    GameObject* text = Bone(b.at, "Label", glm::vec3(0, 0.34f, 0) * b.size);
    text->GetNode().SetLocalEulerAngles({90, 0, 0});
    if (auto* t = text->AddComponent<engine::WorldText>()) {
        t->SetText(label);
        t->SetFontSize(1.3f);
        t->SetColor({1, 1, 1, 1});
    }
}

void Tree(Builder& b) {
    b.Add(S::Cylinder, {0.4f, 1.6f, 0.4f}, {0, 0.8f, 0}, Hex(0x8B5A33));
    const glm::vec4 leaves = Or(b.main, 0x3FC25A);
    b.Add(S::Sphere, {1.9f, 1.7f, 1.9f}, {0, 2.2f, 0}, leaves);
    b.Add(S::Sphere, {1.3f, 1.2f, 1.3f}, {0.5f, 2.9f, 0.2f}, leaves * 1.1f);
    b.Add(S::Sphere, {1.1f, 1.0f, 1.1f}, {-0.6f, 2.7f, -0.2f}, leaves * 0.92f);
}

void Bush(Builder& b) {
    const glm::vec4 leaves = Or(b.main, 0x4CCB5C);
    b.Add(S::Sphere, {1.0f, 0.8f, 1.0f}, {0, 0.35f, 0}, leaves);
    b.Add(S::Sphere, {0.7f, 0.6f, 0.7f}, {0.5f, 0.3f, 0.1f}, leaves * 1.08f);
    b.Add(S::Sphere, {0.6f, 0.5f, 0.6f}, {-0.45f, 0.25f, -0.1f}, leaves * 0.94f);
    b.Add(S::Sphere, glm::vec3(0.14f), {0.2f, 0.7f, 0.35f}, Hex(0xFF6FA8), {}, false);
    b.Add(S::Sphere, glm::vec3(0.12f), {-0.3f, 0.55f, 0.4f}, Hex(0xFFE45C), {}, false);
}

void Cloud(Builder& b) {
    const glm::vec4 white = Or(b.main, 0xFFFFFF);
    // x, y and z are the offset and w the diameter: the first puff, 3.0, becomes 3.9 wide, 2.55
    // high and 3 deep.
    const glm::vec4 puffs[] = {{0, 0, 0, 3.0f},
                               {2.0f, -0.4f, 0.3f, 2.2f},
                               {-2.1f, -0.5f, 0, 2.0f},
                               {0.9f, 0.7f, -0.3f, 2.2f},
                               {-0.8f, 0.5f, 0.5f, 1.9f}};
    for (const glm::vec4& p : puffs)
        b.Add(S::Sphere, {p.w * 1.3f, p.w * 0.85f, p.w}, glm::vec3(p), white, {}, false)
            ->SetEmission(0.45f);
}

// Sunk so that only a cap shows: a height of 12 centred at -2 puts the top at 4.
void Hill(Builder& b) {
    b.Add(S::Sphere, {30, 12, 22}, {0, -2.0f, 0}, Or(b.main, 0x8FDc6A), {}, false)->SetGloss(0.0f);
}

// Points along +z from an origin at the middle of the shaft. The shaft ends at 0.55 and the head
// starts at 0.53, so no gap shows between them.
void Arrow(Builder& b) {
    b.Add(S::Cylinder, {0.05f, 1.1f, 0.05f}, {0, 0, 0}, Hex(0xE9D2A6), {90, 0, 0});
    b.Add(S::Cone, {0.12f, 0.22f, 0.12f}, {0, 0, 0.64f}, Hex(0xB8C2CC), {90, 0, 0});
    for (float a : {0.0f, 90.0f})
        b.Add(S::Box, {0.22f, 0.01f, 0.24f}, {0, 0, -0.45f}, Or(b.main, 0xFF4F6E), {0, 0, a},
              false);
}

}  // namespace

void BuildProp(GameObject& at, PropKind kind, const glm::vec4& color, glm::vec3 size,
               const std::string& label) {
    Builder b{at, size, color};
    // Ground, gate and tile read main directly, so they get their default colour here; the others
    // call Or themselves, apart from the pop-up target, whose colours are fixed. There is no
    // default case: a value outside the enum builds nothing.
    switch (kind) {
        case PropKind::Ground:
            b.main = Or(color, 0x7DDB5A);
            Ground(b);
            break;
        case PropKind::Gate:
            b.main = Or(color, 0xFF6A3D);
            Gate(b);
            break;
        case PropKind::Key:
            Key(b);
            break;
        case PropKind::Lava:
            Lava(b);
            break;
        case PropKind::LavaAnchor:
            LavaAnchor(b);
            break;
        case PropKind::Springboard:
            Springboard(b);
            break;
        case PropKind::PopUpTarget:
            PopUpTarget(b);
            break;
        case PropKind::MultiplierTile:
            b.main = Or(color, 0x46C6FF);
            MultiplierTile(b, label);
            break;
        case PropKind::Tree:
            Tree(b);
            break;
        case PropKind::Bush:
            Bush(b);
            break;
        case PropKind::Cloud:
            Cloud(b);
            break;
        case PropKind::Hill:
            Hill(b);
            break;
        case PropKind::Arrow:
            Arrow(b);
            break;
    }
}

}  // namespace look
