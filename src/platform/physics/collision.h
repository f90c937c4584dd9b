#pragma once
// What a contact notice tells a behaviour. The pointers are valid during the call (things
// are freed at the end of the frame); keep a Handle to hold on to any of them.
#include <glm/vec3.hpp>
#include <span>

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
    /// World position of the contact, in units.
    glm::vec3 point{0.0f};
    /// Unit normal pointing from the other collider toward this one.
    glm::vec3 normal{0.0f};
    /// Gap between the two surfaces in units; negative while they overlap.
    float separation = 0.0f;
};

struct Collision {
    /// The collider of the object that receives the notice.
    Collider* thisCollider = nullptr;
    /// The collider it touched, and that collider's object and body (null: static).
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    RigidBody* rigidBody = nullptr;
    /// Velocity of the other body minus this one's, in m/s.
    glm::vec3 relativeVelocity{0.0f};
    /// Contact points of this step; empty in an end notice.
    std::span<const ContactPoint> contacts;
};

}  // namespace engine
