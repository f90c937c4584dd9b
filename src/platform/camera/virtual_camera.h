#pragma once
// A virtual camera: a place the main camera can be, switched by activating its object.
// The camera director shows the live one of highest priority (see camera_director.h).
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "scene/component.h"
#include "scene/game_object.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

/// Where a camera stands and how it is turned, in world space.
struct CameraPose {
    /// Units.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class VirtualCamera final : public Behaviour {
  public:
    static const TypeInfo& StaticType();

    /// Higher wins; among equal priorities the camera switched on last wins.
    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    /// Object the camera keeps at FollowOffset from; none: the camera stays where it is put.
    GameObject* Follow() const { return _follow.Get(); }
    void SetFollow(GameObject* target) { _follow = target; }
    /// World offset from the follow target, in units.
    const glm::vec3& FollowOffset() const { return _followOffset; }
    void SetFollowOffset(const glm::vec3& offset) { _followOffset = offset; }
    /// Object the camera turns to face; none: the camera keeps its own rotation.
    GameObject* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(GameObject* target) { _lookAt = target; }
    /// Seconds the director takes to blend to this camera (0: it cuts).
    float BlendTime() const { return _blendTime; }
    /// Refuses negative or non-finite times with an error.
    void SetBlendTime(float seconds);

    /// Moves the camera's own node after its follow and look-at targets, and answers its
    /// world pose.
    CameraPose UpdatePose();
    /// Grows each time a camera is switched on; the latest has the largest.
    std::uint64_t ActivationOrder() const { return _activation; }

    /// Virtual cameras switched on, in the order they were switched on (entries may name
    /// cameras that have since died; test them).
    static const std::vector<Handle<VirtualCamera>>& Live();

    void OnEnable() override;
    void OnDisable() override;

  private:
    int _priority = 10;
    Handle<GameObject> _follow;
    glm::vec3 _followOffset{0.0f};
    Handle<GameObject> _lookAt;
    float _blendTime = 1.0f;
    std::uint64_t _activation = 0;
};

}  // namespace engine
