#pragma once
// Every rope's judgement of what it has joined, and the game's static events about ropes.
// As each end is pinned the pair learns that end's target and announces it; once both are
// pinned and the rope has pulled them together it classifies them: a couple merges (the
// hearts display listens for that), a gate and a key open the gate, anything else stays.
#include <vector>

#include <glm/vec3.hpp>

#include "fx/particle_effect.h"
#include "game/objects/gender.h"
#include "game/ui/fly_likes_panel.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/static_event.h"
#include "scene/type_registry.h"

namespace game {

class Target;

class RopePair final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// A couple merged (also raised by FakePairMerge).
    static engine::StaticEvent<FlyLikesPanel::GenderMerge> PairMerged;
    /// A rope's first / second end arrived on its object; the target may be null.
    static engine::StaticEvent<Target*> FirstObjectAttached;
    static engine::StaticEvent<Target*> SecondObjectAttached;

    /// Target of the first end, or null.
    Target* FirstTarget() const;
    Target* SecondTarget() const;
    /// Takes the Target on `first` or its nearest ancestor (null when none) and raises
    /// FirstObjectAttached with it.
    void SetFirstTarget(engine::GameObject* first);
    void SetSecondTarget(engine::GameObject* second);
    /// Classifies the two targets (run when the rope has pulled them together).
    void InitTargets();
    void TryResetVelocity();
    /// Moves the effect to the targets' midpoint and plays it.
    void PlayParticles(engine::ParticleEffect* particle);
    /// The midpoint of A and B.
    static glm::vec3 LerpByDistance(const glm::vec3& A, const glm::vec3& B);
    /// Raises PairMerged with `normal` and nothing else.
    static void FakePairMerge();

    const std::vector<Gender>& TargetGenders() const { return _targetGenders; }

  private:
    engine::Handle<engine::ParticleEffect> _redParticles;
    engine::Handle<engine::ParticleEffect> _pinkParticles;
    engine::Handle<engine::ParticleEffect> _blueParticles;
    engine::Handle<Target> _firstTarget;
    engine::Handle<Target> _secondTarget;
    std::vector<Gender> _targetGenders;
};

}  // namespace game
