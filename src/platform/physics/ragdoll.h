#pragma once
// Ragdolls from a character's bone hierarchy: the thirteen bones below become capsule and
// box bodies joined by cone-twist and hinge joints. The feet only mark where the shins end.
// The bodies start kinematic (they follow the animated bones); making them dynamic lets
// the character fall, and damping brings it to rest.
#include <array>
#include <string_view>
#include <vector>

#include "scene/object.h"

namespace engine {

class GameObject;
class Node;
class RigidBody;

enum class RagdollBone {
    Pelvis,
    LeftHips,
    LeftKnee,
    LeftFoot,
    RightHips,
    RightKnee,
    RightFoot,
    LeftArm,
    LeftElbow,
    RightArm,
    RightElbow,
    MiddleSpine,
    Head,
};
inline constexpr int kRagdollBoneCount = 13;

/// The bone name a character model uses for each slot ("spine", "thigh.L", ...).
std::string_view RagdollBoneName(RagdollBone bone);

struct RagdollBones {
    std::array<Handle<GameObject>, kRagdollBoneCount> bones;
    Node* Get(RagdollBone bone) const;
};

/// The first node of `root`'s hierarchy (root included, parents before children) whose
/// name is exactly `name`, or null.
Node* FindBone(Node& root, std::string_view name);
/// Fills every slot by name; false, with the first missing bone logged, when one is
/// missing (the slots before it stay filled).
bool FindRagdollBones(Node& root, RagdollBones& out);

struct RagdollSettings {
    /// Mass of the whole ragdoll in kilograms, shared by volume.
    float totalMass = 20.0f;
    /// Linear and angular damping of every body, per second.
    float damping = 0.5f;
    float angularDamping = 3.0f;
    /// Limb radius as a share of the limb's length.
    float legRadius = 0.2f;
    float armRadius = 0.18f;
    /// Joint limits in degrees.
    float hipSwing = 60.0f, hipTwist = 20.0f;
    float kneeBend = 120.0f;
    float armSwing = 70.0f, armTwist = 30.0f;
    float elbowBend = 120.0f;
    float spineSwing = 20.0f, spineTwist = 10.0f;
    float headSwing = 30.0f, headTwist = 30.0f;
    /// Start kinematic, following the animation.
    bool kinematic = true;
};

/// Adds the bodies, colliders and joints to the bone objects; answers the bodies, pelvis
/// first and parents before children. Empty, with an error logged, when a slot is empty or
/// two bones coincide.
std::vector<Handle<RigidBody>> BuildRagdoll(const RagdollBones& bones,
                                            const RagdollSettings& settings = {});

}  // namespace engine
