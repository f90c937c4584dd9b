#pragma once
// World poses of nodes, worked out in one walk up the hierarchy without allocating (the
// physics step reads and writes a pose per body each step).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Node;

namespace detail {

struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Lossy scale, as Node::LossyScale.
    glm::vec3 scale{1.0f};
};

WorldPose ComputeWorldPose(const Node& node);
/// Places `node` at a world position and rotation, keeping its local scale. A parent with a
/// zero scale leaves the node where it is.
void SetWorldPose(Node& node, const glm::vec3& position, const glm::quat& rotation);
/// Number of ancestors.
int Depth(const Node& node);

}  // namespace detail
}  // namespace engine
