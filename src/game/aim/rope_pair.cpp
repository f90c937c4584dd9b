#include "game/aim/rope_pair.h"

#include "game/objects/target.h"
#include "scene/fields.h"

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

Target* RopePair::FirstTarget() const { return _firstTarget.Get(); }
Target* RopePair::SecondTarget() const { return _secondTarget.Get(); }
void RopePair::SetFirstTarget(engine::GameObject*) {}
void RopePair::SetSecondTarget(engine::GameObject*) {}
void RopePair::InitTargets() {}
void RopePair::TryResetVelocity() {}
void RopePair::PlayParticles(engine::ParticleEffect*) {}
glm::vec3 RopePair::LerpByDistance(const glm::vec3& A, const glm::vec3& B) { return A + (B - A) * 0.5f; }
void RopePair::FakePairMerge() { PairMerged.Raise(FlyLikesPanel::GenderMerge::normal); }

}  // namespace game
