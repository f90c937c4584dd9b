/*
 * Finds the main camera, checks lens settings and converts between world, eye and screen space.
 * Pose and screen size are read afresh on each call, so a moved node or resized screen shows in
 * the next result. WorldToScreenPoint and ScreenToWorldPoint undo each other for points off the
 * camera's own plane and must change together; ScreenPointToRay is built on the latter.
 */
#include "camera/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "base/log.h"
#include "base/screen.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace engine {

const TypeInfo& Camera::StaticType() {
    return DefineType<Camera>("Camera", [](FieldTable<Camera>& t) {
        t.Field("_fieldOfView", &Camera::_fieldOfView);
        t.Field("_nearClipPlane", &Camera::_nearClipPlane);
        t.Field("_farClipPlane", &Camera::_farClipPlane);
    });
}

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    GameObject* object = world->FindWithTag("MainCamera");
    return object ? object->GetComponent<Camera>() : nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    // The negated test also refuses NaN, which fails every comparison.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Error("Camera: a field of view lies between 0 and 180 degrees, got " +
                   std::to_string(degrees));
        return;
    }
    _fieldOfView = degrees;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // The projection divides by far minus near, so the two must differ.
    if (!(nearPlane > 0.0f && farPlane > nearPlane && std::isfinite(farPlane))) {
        Log::Error("Camera: clipping planes need 0 < near < far, got " + std::to_string(nearPlane) +
                   " and " + std::to_string(farPlane));
        return;
    }
    _nearClipPlane = nearPlane;
    _farClipPlane = farPlane;
}

float Camera::Aspect() const {
    return Screen::Aspect();
}

glm::mat4 Camera::ViewMatrix() const {
    const Node& node = GetNode();
    // Our cameras look along +z; the renderer's eye space looks along -z.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // Built from position and rotation alone, so the node's scale does not distort the view.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), node.Position()) * glm::mat4_cast(node.Rotation());
    // The inverse applies first, then the flip: a point 5 units ahead has z = 5 in camera space
    // and -5 in eye space.
    return flip * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(_fieldOfView), Aspect(), _nearClipPlane, _farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Node& node = GetNode();
    const glm::vec3 local = glm::inverse(node.Rotation()) * (world - node.Position());
    const glm::vec2 size = Screen::Size();
    if (std::abs(local.z) < 1e-6f) return {size * 0.5f, 0.0f};
    const float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f);
    // With a 90 degree field halfHeight is 1, so on a 720 x 1280 screen the local point (0, 5, 10)
    // gives ndc (0, 0.5) and pixel (360, 960). Behind the camera z is negative, which mirrors x
    // and y.
    const glm::vec2 ndc(local.x / (local.z * halfHeight * Aspect()),
                        local.y / (local.z * halfHeight));
    return {(ndc + 1.0f) * 0.5f * size, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Node& node = GetNode();
    const glm::vec2 ndc = glm::vec2(screen) / Screen::Size() * 2.0f - 1.0f;
    const float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f);
    const glm::vec3 local(ndc.x * screen.z * halfHeight * Aspect(), ndc.y * screen.z * halfHeight,
                          screen.z);
    return node.Position() + node.Rotation() * local;
}

ScreenRay Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen, _nearClipPlane});
    // One unit deeper through the same pixel; both points lie on one line through the camera, so
    // their difference is the ray's direction.
    const glm::vec3 farPoint = ScreenToWorldPoint({screen, 1.0f + _nearClipPlane});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
