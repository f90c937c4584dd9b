#pragma once
// Rigs a character model: finds the thirteen ragdoll bones by name. Our character models
// are built when their object wakes, so with `_buildOnAwake` the helper also does at wake
// what an author would otherwise do by hand: fills the slots, builds the ragdoll bodies on
// them, hands the bodies to the character's AnimationToRagdoll and points its effects at
// the model's "HappyEmoji", "AngryEmoji" and "RainCloud".
#include <string_view>

#include "physics/ragdoll.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class RagdollBuildHelper final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Fills the thirteen slots by bone name; stops at the first missing bone, which
    /// FindChildren reports.
    void CreateRagdoll();
    /// The first node of the character's hierarchy (its own node included, parents before
    /// children) named exactly `name`; null with an error when there is none.
    engine::Node* FindChildren(std::string_view name) const;
    const engine::RagdollBones& Slots() const { return _slots; }

    void Awake() override;

  private:
    engine::RagdollBones _slots;
    bool _buildOnAwake = true;
    engine::RagdollSettings _settings;
};

}  // namespace game
