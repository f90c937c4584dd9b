/*
 * Places clones in a ring, sets the frame-rate target and the time scale, and turns animated
 * characters limp on contact. The four behaviours share no state and never call one another: two
 * act in Start, one when a caller passes it a flag, one on a collision. Only CircleTest registers
 * fields.
 */
#include "game/objects/scene_utilities.h"

#include <cmath>
#include <numbers>

#include "base/log.h"
#include "game/objects/animation_to_ragdoll.h"
#include "loop/time.h"
#include "physics/collision.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace game {

const engine::TypeInfo& CircleTest::StaticType() {
    return engine::DefineType<CircleTest>("CircleTest", [](engine::FieldTable<CircleTest>& t) {
        t.Field("_cube", &CircleTest::_cube);
        t.Field("numObjects", &CircleTest::numObjects);
        t.Field("radius", &CircleTest::radius);
    });
}

void CircleTest::Start() {
    // The negated comparison turns away NaN as well as zero and negative counts, so the division
    // below never sees a zero.
    if (!(numObjects > 0.0f)) return;
    const engine::Template* cube = _cube.Get();
    if (!cube || !cube->Root()) {
        engine::Log::Error("CircleTest: no template to clone on '" + GetGameObject().Path() + "'");
        return;
    }
    // The count is a float, so a fraction rounds up: 2.5 runs i = 0, 1, 2 and gives three clones
    // 144 degrees apart.
    for (int i = 0; static_cast<float>(i) < numObjects; ++i) {
        const float a = 2.0f * static_cast<float>(i) * std::numbers::pi_v<float> / numObjects;
        engine::GameObject* clone = engine::Instantiate(*cube);
        if (!clone) return;
        clone->GetNode().SetParent(&GetNode(), true);
        // With 4 objects and radius 2, i = 1 has a = pi/2 and lands at about (2, 0, 0).
        clone->GetNode().SetPosition({std::sin(a) * radius, std::cos(a) * radius, 0.0f});
    }
}

const engine::TypeInfo& NewFps::StaticType() {
    return engine::DefineType<NewFps>("NewFps", [](engine::FieldTable<NewFps>&) {});
}

void NewFps::Start() {
    engine::Time::SetTargetFrameRate(60);
}

const engine::TypeInfo& SlowmoToggler::StaticType() {
    return engine::DefineType<SlowmoToggler>("SlowmoToggler",
                                             [](engine::FieldTable<SlowmoToggler>&) {});
}

void SlowmoToggler::Slowmo(bool slowmo) {
    engine::Time::SetTimeScale(slowmo ? kSlowScale : 1.0f);
}

const engine::TypeInfo& RagdollOnTouch::StaticType() {
    return engine::DefineType<RagdollOnTouch>("RagdollOnTouch",
                                              [](engine::FieldTable<RagdollOnTouch>&) {});
}

void RagdollOnTouch::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    AnimationToRagdoll* character =
        other ? other->GetComponentInParent<AnimationToRagdoll>() : nullptr;
    if (!character) return;
    // Only while it still dances: its bodies are kinematic until it goes limp.
    for (const auto& handle : character->Rigidbodies())
        if (const engine::RigidBody* body = handle.Get(); body && body->IsKinematic()) {
            // One kinematic body is enough to decide; returning here keeps it to one call per
            // contact and leaves the list alone afterwards.
            character->DisableAnim();
            return;
        }
}

}  // namespace game
