#pragma once
// A perspective camera on a scene object. It looks along its node's +z axis with +y up;
// its aspect is the screen's. Screen points are in pixels from the bottom left, with the
// depth in units in front of the camera as the third component.
#include <glm/glm.hpp>

#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

/// A line from a point, for casts into the scene.
struct ScreenRay {
    /// World point where the ray starts, in units.
    glm::vec3 origin{0.0f};
    /// Unit length.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    /// The point `distance` units along the ray.
    glm::vec3 PointAt(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// The camera on the first active object tagged "MainCamera", or null.
    static Camera* Main();

    /// Vertical field of view, in degrees.
    float FieldOfView() const { return _fieldOfView; }
    /// Refuses angles outside (0, 180) with an error.
    void SetFieldOfView(float degrees);
    /// Distance of the near and far clipping planes, in units.
    float NearClipPlane() const { return _nearClipPlane; }
    float FarClipPlane() const { return _farClipPlane; }
    /// Refuses planes that are not 0 < near < far with an error.
    void SetClipPlanes(float nearPlane, float farPlane);
    /// Width over height, from the screen.
    float Aspect() const;

    /// World to eye space as the renderer wants it (looking down -z).
    glm::mat4 ViewMatrix() const;
    /// Eye space to clip space.
    glm::mat4 ProjectionMatrix() const;

    /// Pixels across and up from the bottom left, and the depth in front of the camera in
    /// units (negative behind it). A point in the camera's own plane maps to the centre.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at pixels (x, y) and depth z in units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// The ray from the near plane through the pixel `screen`.
    ScreenRay ScreenPointToRay(const glm::vec2& screen) const;

  private:
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
};

}  // namespace engine
