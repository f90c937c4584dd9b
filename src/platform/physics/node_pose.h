#pragma once
// World poses of nodes, worked out in one walk up the hierarchy without allocating (the
// physics step reads and writes a pose per body each step).
#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "scene/node.h"

namespace engine {
namespace detail {

struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Lossy scale, as Node::LossyScale.
    glm::vec3 scale{1.0f};
};

WorldPose ComputeWorldPose(const Node& node);
/// ComputeWorldPose(node).position to the last bit, without working out the node's own
/// world rotation and scale (a rope end reads only where its node lies).
glm::vec3 ComputeWorldPosition(const Node& node);
/// As ComputeWorldPose, but the walk up stops at the first node (the node itself or an
/// ancestor) whose world pose `known(node, pose)` can tell, and composes down from there.
template <class Known>
WorldPose ComputeWorldPose(const Node& node, Known&& known);
/// SetWorldPose with the parent's world pose known.
void SetWorldPose(Node& node, const glm::vec3& position, const glm::quat& rotation,
                  const WorldPose& parent);
/// Places `node` at a world position and rotation, keeping its local scale. A parent with a
/// zero scale leaves the node where it is.
void SetWorldPose(Node& node, const glm::vec3& position, const glm::quat& rotation);
/// Number of ancestors.
int Depth(const Node& node);

template <class Known>
WorldPose ComputeWorldPose(const Node& node, Known&& known) {
    // Root first, so the pose composes downward; hierarchies deeper than the buffer fall
    // back to the node's own (slower) answers.
    std::array<const Node*, 32> chain;
    int n = 0;
    WorldPose pose;
    for (const Node* p = &node; p; p = p->Parent()) {
        if (known(*p, pose)) break;
        if (n == static_cast<int>(chain.size()))
            return {node.Position(), node.Rotation(), node.LossyScale()};
        chain[n++] = p;
    }
    for (int i = n - 1; i >= 0; --i) {
        const Node& c = *chain[i];
        pose.position += pose.rotation * (pose.scale * c.LocalPosition());
        pose.rotation = pose.rotation * c.LocalRotation();
        pose.scale *= c.LocalScale();
    }
    return pose;
}

}  // namespace detail
}  // namespace engine
