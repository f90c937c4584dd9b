#pragma once
// A character of the level: its mood (happy ones dance on the spot, sad ones walk forward
// and kill the archer on contact), its emojis, and the switch between the animated body and
// a limp ragdoll that a rope can drag. Lives on the root of every character.
#include <vector>

#include "anim/animator.h"
#include "fx/particle_effect.h"
#include "loop/routine.h"
#include "physics/rigid_body.h"
#include "scene/component.h"
#include "scene/enum_names.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {
class BoxCollider;
}

namespace game {

enum class Mood : int {
    sad = 0,
    happy = 1,
};

class AnimationToRagdoll final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Applies a mood's look and behaviour (the dance, or the sad walk with rain, the
    /// "enemy" tag, layer 11 and the deadly box collider). Does not write the mood.
    void SetMood(Mood mood);
    Mood GetMood() const { return _mood; }
    bool ManualMood() const { return _manualMood; }
    /// True: animated (bodies kinematic, following the animation); false: a ragdoll.
    void ToggleRagdoll(bool bisAnimating);
    /// Pinned by a rope end: calms the character for good and makes it a ragdoll.
    void DisableAnim();
    /// Both rope ends are pinned: moves the bodies to layer 13 now, zeroes their motion 1 s
    /// later (routine ResetVelocityCr).
    void ResetVelocity();
    /// Refills the body list with every physics body of the character's hierarchy.
    void AssignAllRigidbodies();
    /// Gives every ragdoll body a rope collider of phase 1.
    void AddBoiCollidersAndRigitbodies();
    /// Starts the emoji routine, by the name "PlayEmoji".
    void PlayEmoji();

    const std::vector<engine::Handle<engine::RigidBody>>& Rigidbodies() const {
        return _rigidbodies;
    }
    void SetRigidbodies(std::vector<engine::Handle<engine::RigidBody>> bodies) {
        _rigidbodies = std::move(bodies);
    }
    void SetEffects(engine::ParticleEffect* happy, engine::ParticleEffect* angry,
                    engine::ParticleEffect* rain);
    engine::ParticleEffect* Rain() const { return _rain.Get(); }
    engine::ParticleEffect* Happy() const { return _happy.Get(); }
    engine::ParticleEffect* Angry() const { return _angry.Get(); }
    /// The root's box collider, switched on only while the character is sad and walking.
    engine::BoxCollider* RootCollider() const;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Physics layers of a character: a sad root, and ragdoll bodies once calmed.
    static constexpr int kSadLayer = 11;
    static constexpr int kCalmedLayer = 13;

  private:
    engine::Routine ResetVelocityCr();
    engine::Routine PlayEmojiCr();

    std::vector<engine::Handle<engine::RigidBody>> _rigidbodies;
    engine::Handle<engine::ParticleEffect> _happy;
    engine::Handle<engine::ParticleEffect> _angry;
    engine::Handle<engine::ParticleEffect> _rain;
    bool _manualMood = false;
    Mood _mood = Mood::happy;
    engine::Handle<engine::Animator> _animator;
};

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::Mood> {
    static constexpr const char* names[] = {"sad", "happy"};
};

}  // namespace engine
