/*
 * Records the Target at each end of a rope, then decides from their two Gender values what the
 * join does. SetFirstTarget and SetSecondTarget store and announce the targets; InitTargets needs
 * both and otherwise returns without effect. A couple raises PairMerged and plays an effect, a
 * gate with a key opens the gate and destroys this object, and other combinations only get their
 * velocities reset. The events are static and carry no pair, so a listener cannot tell from them
 * which rope was involved.
 */
#include "game/aim/rope_pair.h"

#include <algorithm>

#include "base/log.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/gate.h"
#include "game/objects/target.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace game {

engine::StaticEvent<FlyLikesPanel::GenderMerge> RopePair::PairMerged;
engine::StaticEvent<Target*> RopePair::FirstObjectAttached;
engine::StaticEvent<Target*> RopePair::SecondObjectAttached;

const engine::TypeInfo& RopePair::StaticType() {
    return engine::DefineType<RopePair>("RopePair", [](engine::FieldTable<RopePair>& t) {
        t.Field("_redParticles", &RopePair::_redParticles);
        t.Field("_pinkParticles", &RopePair::_pinkParticles);
        t.Field("_blueParticles", &RopePair::_blueParticles);
    });
}

Target* RopePair::FirstTarget() const {
    return _firstTarget.Get();
}
Target* RopePair::SecondTarget() const {
    return _secondTarget.Get();
}

namespace {

// A null or destroyed object gives null, which the setters store and announce like any other
// result.
Target* TargetOf(engine::GameObject* object) {
    return object && object->IsAlive() ? object->GetComponentInParent<Target>() : nullptr;
}

int CountOf(const std::vector<Gender>& genders, Gender g) {
    return static_cast<int>(std::count(genders.begin(), genders.end(), g));
}

}  // namespace

void RopePair::SetFirstTarget(engine::GameObject* first) {
    _firstTarget = TargetOf(first);
    FirstObjectAttached.Raise(_firstTarget.Get());
}

void RopePair::SetSecondTarget(engine::GameObject* second) {
    _secondTarget = TargetOf(second);
    SecondObjectAttached.Raise(_secondTarget.Get());
}

void RopePair::InitTargets() {
    Target* first = _firstTarget.Get();
    Target* second = _secondTarget.Get();
    if (!first || !second) return;
    // Targets are looked up through the ancestors, so two ends on different parts of one character
    // can resolve to the same object. That joins nothing.
    if (&first->GetGameObject() == &second->GetGameObject()) return;
    // Runs before the cases below, so a combination that matches none of them is reset too.
    TryResetVelocity();
    // The counts below rely on the list holding just these two entries, as it does when
    // InitTargets runs once for a pair.
    _targetGenders.push_back(first->Gender());
    _targetGenders.push_back(second->Gender());

    const int men = CountOf(_targetGenders, Gender::man);
    const int women = CountOf(_targetGenders, Gender::woman);
    if (men == 1 && women == 1) {
        PairMerged.Raise(FlyLikesPanel::GenderMerge::normal);
        PlayParticles(_redParticles.Get());
    } else if (women == 2) {
        PairMerged.Raise(FlyLikesPanel::GenderMerge::lesbi);
        PlayParticles(_pinkParticles.Get());
    } else if (men == 2) {
        PairMerged.Raise(FlyLikesPanel::GenderMerge::gay);
        PlayParticles(_blueParticles.Get());
    } else if (CountOf(_targetGenders, Gender::gate) > 0 &&
               CountOf(_targetGenders, Gender::key) > 0) {
        // Handlers of the merge above may have destroyed a target; these are still checked.
        Gate* gate = nullptr;
        if (Target* t = _firstTarget.Get()) gate = t->GetComponent<Gate>();
        if (!gate)
            if (Target* t = _secondTarget.Get()) gate = t->GetComponent<Gate>();
        if (!gate) {
            engine::Log::Warning(
                "RopePair: a gate and a key were joined, but neither carries a Gate");
            return;
        }
        gate->OpenGates();
        // Reached only after a Gate was found and opened; after the warning above the object
        // stays.
        engine::Destroy(&GetGameObject());
    }
}

void RopePair::TryResetVelocity() {
    for (const engine::Handle<Target>* h : {&_firstTarget, &_secondTarget})
        if (Target* t = h->Get())
            if (AnimationToRagdoll* ragdoll = t->GetAnimationToRagdoll()) ragdoll->ResetVelocity();
}

// Looks the targets up again because the listeners of PairMerged have already run and may have
// removed one. The effect is then skipped, as there is no midpoint to play it at.
void RopePair::PlayParticles(engine::ParticleEffect* particle) {
    Target* first = _firstTarget.Get();
    Target* second = _secondTarget.Get();
    if (!particle || !first || !second) return;
    particle->GetNode().SetPosition(
        LerpByDistance(first->GetNode().Position(), second->GetNode().Position()));
    particle->Play();
}

glm::vec3 RopePair::LerpByDistance(const glm::vec3& A, const glm::vec3& B) {
    // The factor is fixed whatever the distance: x values of 2 and 6 give 2 + 4 * 0.5 = 4.
    return A + (B - A) * 0.5f;
}
void RopePair::FakePairMerge() {
    PairMerged.Raise(FlyLikesPanel::GenderMerge::normal);
}

}  // namespace game
