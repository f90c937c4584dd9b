#pragma once
// The marker of everything a rope end can usefully be pinned to: what kind of thing it is,
// and for people their animation and ragdoll switch. The pair logic finds it from the hit
// object upward through its parents.
#include "game/objects/gender.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class AnimationToRagdoll;

class Target final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    game::Gender Gender() const { return _gender; }
    void SetGender(game::Gender gender) { _gender = gender; }
    /// The character's ragdoll controller; null for things that are not people.
    AnimationToRagdoll* GetAnimationToRagdoll() const;
    void SetAnimationToRagdoll(AnimationToRagdoll* controller);

  private:
    game::Gender _gender = game::Gender::none;
    engine::Handle<AnimationToRagdoll> _animationToRagdoll;
};

}  // namespace game
