/*
 * Turns a character's skeleton into a ragdoll when it awakes and connects the result to the
 * character's other components. Awake runs the steps in a fixed order: find the bones by name,
 * create or collect their bodies, then wire up bodies, effects and target. Each step relies on the
 * one before, and a missing bone stops the chain before anything is built. The bone slots carry
 * the findings from the search to the build.
 */
#include "game/objects/ragdoll_build_helper.h"

#include <string>
#include <vector>

#include "base/log.h"
#include "fx/particle_effect.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/target.h"
#include "physics/rigid_body.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace game {
namespace {

// The effect the look made under `name`, or null.
engine::ParticleEffect* FindEffect(engine::Node& root, std::string_view name) {
    engine::Node* node = engine::FindBone(root, name);
    return node ? node->Owner().GetComponentInChildren<engine::ParticleEffect>(true) : nullptr;
}

}  // namespace

const engine::TypeInfo& RagdollBuildHelper::StaticType() {
    return engine::DefineType<RagdollBuildHelper>(
        "RagdollBuildHelper", [](engine::FieldTable<RagdollBuildHelper>& t) {
            t.Field("_buildOnAwake", &RagdollBuildHelper::_buildOnAwake);
            t.Field("_limbLayer", &RagdollBuildHelper::_limbLayer);
        });
}

void RagdollBuildHelper::CreateRagdoll() {
    // Slots are filled in the order of the bone enum, each under the bone's own number. The first
    // missing bone ends the search and leaves its slot and the later ones unfilled, which is how
    // Awake learns of the failure.
    for (int i = 0; i < engine::kRagdollBoneCount; ++i) {
        engine::Node* bone =
            FindChildren(engine::RagdollBoneName(static_cast<engine::RagdollBone>(i)));
        if (!bone) return;
        _slots.bones[i] = &bone->Owner();
    }
}

engine::Node* RagdollBuildHelper::FindChildren(std::string_view name) const {
    engine::Node* found = engine::FindBone(GetNode(), name);
    if (!found)
        engine::Log::Error("RagdollBuildHelper: no node named '" + std::string(name) + "' in '" +
                           GetGameObject().Path() + "'");
    return found;
}

void RagdollBuildHelper::Awake() {
    if (!_buildOnAwake) return;
    CreateRagdoll();
    for (const auto& bone : _slots.bones)
        if (!bone.IsAlive()) return;  // FindChildren said which one
    // Build uses the bones without testing them, so it may run only after the loop above has found
    // all of them alive.
    Build();
    WireCharacter();
}

void RagdollBuildHelper::Build() {
    // A clone of a built character arrives with its bodies (the look keeps the bones on
    // clones, and the bodies and joints are copied with them): building again would fail.
    bool built = false;
    // One bone with a body is enough to treat the whole ragdoll as built; the existing bodies are
    // then collected and no new ones are made.
    for (const auto& bone : _slots.bones)
        if (bone->GetComponent<engine::RigidBody>()) built = true;
    std::vector<engine::Handle<engine::RigidBody>> bodies;
    if (built) {
        for (const auto& bone : _slots.bones)
            if (auto* body = bone->GetComponent<engine::RigidBody>()) bodies.emplace_back(body);
    } else {
        bodies = engine::BuildRagdoll(_slots, _settings);
    }
    // Layers outside 0..31 are replaced: a value of 32 or -1 is reported and becomes kLimbLayer,
    // in the field too, so later reads see the corrected number.
    if (_limbLayer < 0 || _limbLayer > 31) {
        engine::Log::Error("RagdollBuildHelper: limb layer " + std::to_string(_limbLayer) +
                           " is not in 0..31; the limbs stay on " + std::to_string(kLimbLayer));
        _limbLayer = kLimbLayer;
    }
    // Runs for collected bodies as well as new ones, so the limbs of a clone also end up on this
    // component's layer.
    for (const auto& handle : bodies)
        if (auto* body = handle.Get()) body->GetGameObject().SetLayer(_limbLayer);
}

void RagdollBuildHelper::WireCharacter() {
    auto* character = GetComponent<AnimationToRagdoll>();
    if (character) {
        bool hasBodies = false;
        // A single live body in the character's list keeps the list as it is. The check comes
        // after Build because the limbs have their bodies only by then.
        for (const auto& body : character->Rigidbodies())
            if (body.IsAlive()) hasBodies = true;
        if (!hasBodies) character->AssignAllRigidbodies();

        engine::Node& root = GetNode();
        engine::ParticleEffect* happy = character->Happy();
        engine::ParticleEffect* angry = character->Angry();
        engine::ParticleEffect* rain = character->Rain();
        // Effects already set on the character win; the search by node name fills only the gaps.
        // One that is not found stays null and is passed on as null.
        if (!happy) happy = FindEffect(root, "HappyEmoji");
        if (!angry) angry = FindEffect(root, "AngryEmoji");
        if (!rain) rain = FindEffect(root, "RainCloud");
        character->SetEffects(happy, angry, rain);
    }
    // A link the target already has is kept. A new one is set only when this object also carries
    // the animation component.
    if (auto* target = GetComponent<Target>();
        target && !target->GetAnimationToRagdoll() && character)
        target->SetAnimationToRagdoll(character);
}

}  // namespace game
