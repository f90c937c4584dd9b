#include "physics/node_pose.h"

#include <array>
#include <cmath>

#include "scene/node.h"

namespace engine::detail {

WorldPose ComputeWorldPose(const Node& node) {
    return ComputeWorldPose(node, [](const Node&, WorldPose&) { return false; });
}

glm::vec3 ComputeWorldPosition(const Node& node) {
    // The same walk as ComputeWorldPose's, starting from the root's own pose: turning and
    // scaling by the identity changes no digit that the sums keep (a zero's sign at most,
    // and a position's zero is always a plus zero). A pose that is no longer finite is left
    // to ComputeWorldPose.
    std::array<const Node*, 32> chain;
    int n = 0;
    for (const Node* p = &node; p; p = p->Parent()) {
        if (n == static_cast<int>(chain.size())) return ComputeWorldPose(node).position;
        chain[n++] = p;
    }
    const Node& root = *chain[n - 1];
    glm::vec3 position = glm::vec3(0.0f) + root.LocalPosition();
    if (n > 1) {
        glm::quat rotation = root.LocalRotation();
        glm::vec3 scale = root.LocalScale();
        for (int i = n - 2; i > 0; --i) {
            const Node& c = *chain[i];
            position += rotation * (scale * c.LocalPosition());
            rotation = rotation * c.LocalRotation();
            scale *= c.LocalScale();
        }
        position += rotation * (scale * node.LocalPosition());
    }
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        return position;
    return ComputeWorldPose(node).position;
}

void SetWorldPose(Node& node, const glm::vec3& position, const glm::quat& rotation) {
    const Node* parent = node.Parent();
    if (!parent) {
        node.SetLocalPosition(position);
        node.SetLocalRotation(rotation);
        return;
    }
    SetWorldPose(node, position, rotation, ComputeWorldPose(*parent));
}

void SetWorldPose(Node& node, const glm::vec3& position, const glm::quat& rotation,
                  const WorldPose& p) {
    if (!node.Parent()) {
        node.SetLocalPosition(position);
        node.SetLocalRotation(rotation);
        return;
    }
    const glm::quat inv = glm::inverse(p.rotation);
    node.SetLocalRotation(inv * rotation);
    if (std::abs(p.scale.x) < 1e-12f || std::abs(p.scale.y) < 1e-12f ||
        std::abs(p.scale.z) < 1e-12f)
        return;
    node.SetLocalPosition((inv * (position - p.position)) / p.scale);
}

int Depth(const Node& node) {
    int d = 0;
    for (const Node* p = node.Parent(); p; p = p->Parent()) ++d;
    return d;
}

}  // namespace engine::detail
