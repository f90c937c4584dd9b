/*
 * Builds a ragdoll in one pass over a character's bones. FindRagdollBones fills the slots by name,
 * and BuildRagdoll checks them, reads the joint positions, derives the character's own axes and
 * then works outward from the pelvis. Each bone that gets a body also gets a collider sized from
 * the distances between bones, and each one except the pelvis gets a joint to its parent body.
 * Mass is shared out last, because it needs the volumes of all parts.
 */
#include "physics/ragdoll.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "base/log.h"
#include "physics/collider.h"
#include "physics/joint.h"
#include "physics/node_pose.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"

namespace engine {
namespace {

// Indexed by RagdollBone, so the order must match the enum: the chest and head come last, after
// the limbs.
constexpr std::string_view kBoneNames[kRagdollBoneCount] = {
    "spine",       "thigh.L",   "shin.L",      "foot.L",    "thigh.R",   "shin.R",    "foot.R",
    "upper_arm.L", "forearm.L", "upper_arm.R", "forearm.R", "spine.003", "spine.006",
};

constexpr float kPi = std::numbers::pi_v<float>;

// One body of the ragdoll with its collider's volume, kept until the total is known and the mass
// can be divided.
struct Part {
    RagdollBone bone;
    RigidBody* body = nullptr;
    float volume = 0.0f;
};

// Points of a bone's world, taken into its node's local space.
struct LocalFrame {
    detail::WorldPose pose;
    glm::vec3 ToLocal(const glm::vec3& world) const {
        // Undoes the node's pose in reverse order: position, rotation, then scale. The floor keeps
        // a flattened axis from dividing by zero.
        return (glm::inverse(pose.rotation) * (world - pose.position)) /
               glm::max(glm::abs(pose.scale), glm::vec3(1e-6f));
    }
    glm::vec3 DirectionToLocal(const glm::vec3& world) const {
        // Turned only, never scaled, so a unit axis stays a unit axis.
        return glm::inverse(pose.rotation) * world;
    }
    // One factor for sizes that have no axis of their own, such as a radius: a scale of (1, 2, 3)
    // gives 2.
    float Scale() const {
        return (std::abs(pose.scale.x) + std::abs(pose.scale.y) + std::abs(pose.scale.z)) / 3.0f;
    }
};

glm::vec3 At(const Node* n) {
    return detail::ComputeWorldPose(*n).position;
}

// A capsule from `start` to `end` (world points), lying along the bone's local axis
// nearest to that direction. Answers its volume in cubic units.
float AddCapsule(GameObject& bone, const glm::vec3& start, const glm::vec3& end, float radius) {
    const LocalFrame f{detail::ComputeWorldPose(bone.GetNode())};
    const glm::vec3 a = f.ToLocal(start), b = f.ToLocal(end);
    const glm::vec3 d = b - a;
    // Picks the local axis with the largest component, whatever its sign: d = (0.1, -0.4, 0.2)
    // gives axis 1. On a tie the lower axis stays.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(d[i]) > std::abs(d[axis])) axis = i;
    const float r = radius / std::max(f.Scale(), 1e-6f);
    // The height includes both round ends, so it can't be less than two radii.
    const float length = std::max(glm::length(d), 2.0f * r);
    auto* c = bone.AddComponent<CapsuleCollider>();
    c->SetDirection(axis);
    c->SetRadius(r);
    c->SetHeight(length);
    c->SetCenter((a + b) * 0.5f);
    // A cylinder between the end caps plus one sphere for the two caps, in world units. Length 1
    // and radius 0.2 give about 0.075 + 0.034 = 0.109.
    return kPi * radius * radius * (glm::length(end - start) - 2.0f * radius) +
           4.0f / 3.0f * kPi * radius * radius * radius;
}

// A box around `points` (world), in the bone's local axes, at least `thickness` units on
// every side. Answers its volume.
float AddBox(GameObject& bone, std::initializer_list<glm::vec3> points, float thickness) {
    const LocalFrame f{detail::ComputeWorldPose(bone.GetNode())};
    // Starts inside out, so the first point sets both corners.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& p : points) {
        const glm::vec3 l = f.ToLocal(p);
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    const float t = thickness / std::max(f.Scale(), 1e-6f);
    for (int i = 0; i < 3; ++i) {
        // A side that is too thin grows evenly about its middle: 0.1 to 0.2 with t = 0.5 becomes
        // -0.1 to 0.4. Without this, points in one plane would make a flat box.
        if (hi[i] - lo[i] >= t) continue;
        const float mid = (hi[i] + lo[i]) * 0.5f;
        lo[i] = mid - t * 0.5f;
        hi[i] = mid + t * 0.5f;
    }
    auto* c = bone.AddComponent<BoxCollider>();
    c->SetSize(hi - lo);
    c->SetCenter((hi + lo) * 0.5f);
    const glm::vec3 s = (hi - lo) * f.Scale();
    return s.x * s.y * s.z;
}

// Puts the joint on the child bone and connects it to the parent's body. Both axes come in world
// space and are turned into the bone's local space here.
void AddCone(GameObject& bone, RigidBody* parent, const glm::vec3& twistAxis,
             const glm::vec3& swingAxis, float twist, float swing1, float swing2) {
    const LocalFrame f{detail::ComputeWorldPose(bone.GetNode())};
    auto* j = bone.AddComponent<ConeTwistJoint>();
    j->SetAxis(f.DirectionToLocal(twistAxis));
    j->SetSwingAxis(f.DirectionToLocal(swingAxis));
    j->SetLimits(twist, swing1, swing2);
    j->SetConnectedBody(parent);
}

// Like AddCone, but with one axis to turn about; `zero` goes in as the swing axis, and the limits
// run from low to high.
void AddHinge(GameObject& bone, RigidBody* parent, const glm::vec3& axis, const glm::vec3& zero,
              float low, float high) {
    const LocalFrame f{detail::ComputeWorldPose(bone.GetNode())};
    auto* j = bone.AddComponent<HingeJoint>();
    j->SetAxis(f.DirectionToLocal(axis));
    j->SetSwingAxis(f.DirectionToLocal(zero));
    j->SetLimits(low, high);
    j->SetConnectedBody(parent);
}

// Answers the fallback for a vector too short to have a direction, where dividing would give NaN
// or a meaningless axis.
glm::vec3 SafeNormal(const glm::vec3& v, const glm::vec3& fallback) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}

}  // namespace

std::string_view RagdollBoneName(RagdollBone bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kRagdollBoneCount ? kBoneNames[i] : std::string_view();
}

Node* RagdollBones::Get(RagdollBone bone) const {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kRagdollBoneCount) return nullptr;
    GameObject* o = bones[i].Get();
    return o ? &o->GetNode() : nullptr;
}

// Depth first: a child's whole branch is searched before its next sibling, so with duplicate names
// the earlier branch wins.
Node* FindBone(Node& root, std::string_view name) {
    if (root.Owner().Name() == name) return &root;
    for (Node* child : root.Children())
        if (Node* found = FindBone(*child, name)) return found;
    return nullptr;
}

bool FindRagdollBones(Node& root, RagdollBones& out) {
    for (int i = 0; i < kRagdollBoneCount; ++i) {
        Node* n = FindBone(root, kBoneNames[i]);
        if (!n) {
            Log::Error("Ragdoll: no bone named '" + std::string(kBoneNames[i]) + "' under '" +
                       root.Owner().Path() + "'");
            return false;
        }
        out.bones[i] = &n->Owner();
    }
    return true;
}

std::vector<Handle<RigidBody>> BuildRagdoll(const RagdollBones& bones, const RagdollSettings& s) {
    // Every check runs before the first component is added, so a refused call leaves the character
    // unchanged.
    Node* n[kRagdollBoneCount];
    for (int i = 0; i < kRagdollBoneCount; ++i) {
        n[i] = bones.Get(static_cast<RagdollBone>(i));
        if (!n[i]) {
            Log::Error("Ragdoll: the bone slot '" + std::string(kBoneNames[i]) + "' is empty");
            return {};
        }
        // This also refuses a second build on the same bones.
        if (n[i]->Owner().GetComponent<RigidBody>()) {
            Log::Error("Ragdoll: the bone '" + n[i]->Owner().Path() + "' has a body already");
            return {};
        }
    }
    auto pos = [&](RagdollBone b) { return At(n[static_cast<int>(b)]); };
    auto obj = [&](RagdollBone b) -> GameObject& { return n[static_cast<int>(b)]->Owner(); };
    using B = RagdollBone;

    const glm::vec3 pelvis = pos(B::Pelvis), chest = pos(B::MiddleSpine), head = pos(B::Head);
    const glm::vec3 lHip = pos(B::LeftHips), rHip = pos(B::RightHips);
    const glm::vec3 lKnee = pos(B::LeftKnee), rKnee = pos(B::RightKnee);
    const glm::vec3 lFoot = pos(B::LeftFoot), rFoot = pos(B::RightFoot);
    const glm::vec3 lArm = pos(B::LeftArm), rArm = pos(B::RightArm);
    const glm::vec3 lElbow = pos(B::LeftElbow), rElbow = pos(B::RightElbow);
    // These distances give the colliders their sizes and the joints and axes their directions, so
    // none may be near zero.
    for (auto [a, b] : {std::pair{pelvis, chest},
                        {chest, head},
                        {lHip, lKnee},
                        {lKnee, lFoot},
                        {rHip, rKnee},
                        {rKnee, rFoot},
                        {lArm, lElbow},
                        {rArm, rElbow},
                        {lHip, rHip}}) {
        if (glm::length(b - a) < 1e-3f) {
            Log::Error("Ragdoll: two bones of the character stand at the same place");
            return {};
        }
    }

    // The character's own axes, from its bones.
    const glm::vec3 up = SafeNormal(chest - pelvis, {0, 1, 0});
    // Removes the part of the hip line that runs along up, so the two axes are square even with
    // tilted hips. With up (0, 1, 0), a hip line of (0.3, 0.1, 0) becomes (1, 0, 0), and forward
    // is then (0, 0, 1).
    const glm::vec3 right = SafeNormal((rHip - lHip) - glm::dot(rHip - lHip, up) * up, {1, 0, 0});
    const glm::vec3 forward = glm::cross(right, up);

    // Forearms run on along their hand bone when there is one, else along the upper arm.
    auto forearmEnd = [&](B elbow, const glm::vec3& shoulder) {
        const Node* e = n[static_cast<int>(elbow)];
        const glm::vec3 at = At(e);
        // The forearm is taken to be as long as the upper arm, since no slot marks the wrist.
        const float length = glm::length(at - shoulder);
        glm::vec3 dir = SafeNormal(at - shoulder, right);
        if (e->ChildCount() > 0) dir = SafeNormal(At(e->Child(0)) - at, dir);
        return at + dir * length;
    };

    std::vector<Part> parts;
    // Adds the part with no volume; the caller must fill parts.back() before the next addBody. The
    // order of these calls is the order of the returned bodies.
    auto addBody = [&](B bone) -> RigidBody* {
        auto* body = obj(bone).AddComponent<RigidBody>();
        parts.push_back({bone, body, 0.0f});
        return body;
    };

    const float hipWidth = glm::length(rHip - lHip);
    const float shoulderWidth = glm::length(rArm - lArm);
    RigidBody* pelvisBody = addBody(B::Pelvis);
    // The box covers the hips and stops at 90 % of the way to the chest bone, where the chest's
    // own box takes over.
    parts.back().volume = AddBox(
        obj(B::Pelvis), {lHip, rHip, pelvis, pelvis + (chest - pelvis) * 0.9f}, hipWidth * 0.6f);

    auto leg = [&](B hip, B knee, const glm::vec3& h, const glm::vec3& k, const glm::vec3& f) {
        RigidBody* thigh = addBody(hip);
        parts.back().volume = AddCapsule(obj(hip), h, k, s.legRadius * glm::length(k - h));
        AddCone(obj(hip), pelvisBody, SafeNormal(k - h, -up), right, s.hipTwist, s.hipSwing,
                s.hipSwing * 0.5f);
        addBody(knee);
        parts.back().volume = AddCapsule(obj(knee), k, f, s.legRadius * glm::length(f - k));
        // Positive angles bend toward the front: a knee bends the other way.
        const glm::vec3 dir = SafeNormal(f - k, -up);
        // With the shin pointing down (0, -1, 0) and forward (0, 0, 1), the axis is (-1, 0, 0),
        // and a positive turn swings the shin forward. The limits therefore run from -kneeBend to
        // 0.
        AddHinge(obj(knee), thigh, SafeNormal(glm::cross(dir, forward), right), forward,
                 -s.kneeBend, 0.0f);
    };
    leg(B::LeftHips, B::LeftKnee, lHip, lKnee, lFoot);
    leg(B::RightHips, B::RightKnee, rHip, rKnee, rFoot);

    RigidBody* chestBody = addBody(B::MiddleSpine);
    parts.back().volume =
        AddBox(obj(B::MiddleSpine), {chest, head, lArm, rArm}, shoulderWidth * 0.45f);
    AddCone(obj(B::MiddleSpine), pelvisBody, up, right, s.spineTwist, s.spineSwing, s.spineSwing);

    auto arm = [&](B shoulder, B elbow, const glm::vec3& a, const glm::vec3& e) {
        RigidBody* upper = addBody(shoulder);
        parts.back().volume = AddCapsule(obj(shoulder), a, e, s.armRadius * glm::length(e - a));
        const glm::vec3 dir = SafeNormal(e - a, right);
        AddCone(obj(shoulder), chestBody, dir, forward, s.armTwist, s.armSwing, s.armSwing);
        addBody(elbow);
        const glm::vec3 end = forearmEnd(elbow, a);
        parts.back().volume = AddCapsule(obj(elbow), e, end, s.armRadius * glm::length(end - e));
        const glm::vec3 fdir = SafeNormal(end - e, dir);
        // The axis is built as for the knee, but the limits are 0 to elbowBend, so the forearm
        // folds toward the front.
        AddHinge(obj(elbow), upper, SafeNormal(glm::cross(fdir, forward), up), forward, 0.0f,
                 s.elbowBend);
    };
    arm(B::LeftArm, B::LeftElbow, lArm, lElbow);
    arm(B::RightArm, B::RightElbow, rArm, rElbow);

    addBody(B::Head);
    // A head 0.5 above the chest bone gives a radius of 0.2 and a capsule 0.5 long, starting at
    // the head bone and rising along up.
    const float headRadius = 0.4f * glm::length(head - chest);
    parts.back().volume =
        AddCapsule(obj(B::Head), head, head + up * (2.5f * headRadius), headRadius);
    AddCone(obj(B::Head), chestBody, up, right, s.headTwist, s.headSwing, s.headSwing);

    float total = 0.0f;
    // The same floor is used in the division below, so the shares add up to totalMass and the
    // total is never zero.
    for (const Part& p : parts) total += std::max(p.volume, 1e-9f);
    std::vector<Handle<RigidBody>> out;
    for (const Part& p : parts) {
        // Volumes of 1 and 3 would split 20 kg into 5 and 15. The last floor keeps a tiny part
        // above zero, which SetMass would refuse.
        p.body->SetMass(std::max(s.totalMass * std::max(p.volume, 1e-9f) / total, 1e-3f));
        p.body->SetDamping(s.damping);
        p.body->SetAngularDamping(s.angularDamping);
        // A new RigidBody is dynamic by default; this makes it follow the animation when the
        // settings ask for it.
        p.body->SetKinematic(s.kinematic);
        out.push_back(p.body);
    }
    return out;
}

}  // namespace engine
