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

    /// Physics layer of a character's limbs (and of its root while not sad).
    static constexpr int kLimbLayer = 9;

  private:
    /// Builds the bodies on the filled slots, or takes those a clone brought along.
    void Build();
    /// Points the character's controller and target at what the model was given.
    void WireCharacter();

    engine::RagdollBones _slots;
    bool _buildOnAwake = true;
    int _limbLayer = kLimbLayer;
    engine::RagdollSettings _settings;
};

}  // namespace game
