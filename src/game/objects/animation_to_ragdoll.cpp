#include "game/objects/animation_to_ragdoll.h"

#include "physics/collider.h"
#include "scene/fields.h"

namespace game {

const engine::TypeInfo& AnimationToRagdoll::StaticType() {
    return engine::DefineType<AnimationToRagdoll>("AnimationToRagdoll", [](engine::FieldTable<AnimationToRagdoll>& t) {
        t.Field("_rigidbodies", &AnimationToRagdoll::_rigidbodies);
        t.Field("_happy", &AnimationToRagdoll::_happy);
        t.Field("_angry", &AnimationToRagdoll::_angry);
        t.Field("_rain", &AnimationToRagdoll::_rain);
        t.Field("_manualMood", &AnimationToRagdoll::_manualMood);
        t.Field("_mood", &AnimationToRagdoll::_mood);
    });
}

void AnimationToRagdoll::SetMood(Mood) {}
void AnimationToRagdoll::ToggleRagdoll(bool) {}
void AnimationToRagdoll::DisableAnim() {}
void AnimationToRagdoll::ResetVelocity() {}
void AnimationToRagdoll::AssignAllRigidbodies() {}
void AnimationToRagdoll::AddBoiCollidersAndRigitbodies() {}
void AnimationToRagdoll::PlayEmoji() {}
void AnimationToRagdoll::SetEffects(engine::ParticleEffect* happy, engine::ParticleEffect* angry,
                                    engine::ParticleEffect* rain) {
    _happy = happy;
    _angry = angry;
    _rain = rain;
}
engine::BoxCollider* AnimationToRagdoll::RootCollider() const { return GetComponent<engine::BoxCollider>(); }
void AnimationToRagdoll::Start() {}
void AnimationToRagdoll::Update() {}
void AnimationToRagdoll::OnCollisionEnter(const engine::Collision&) {}

}  // namespace game
