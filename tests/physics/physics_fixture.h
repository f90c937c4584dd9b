#pragma once
// A headless host with a physics world, and small builders for the scenes of the tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "physics/collider.h"
#include "physics/collision.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace physics_test {

/// Writes down every contact and trigger notice its object hears.
class Recorder final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    struct Notice {
        std::string kind;   // "enter", "stay", "exit", "trigger-enter", ...
        std::string self;   // object of this side's collider
        std::string other;  // object of the other collider
        int points = 0;
    };
    void OnCollisionEnter(const engine::Collision& c) override { Note("enter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Note("stay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(engine::Collider& c) override { NoteTrigger("trigger-enter", c); }
    void OnTriggerStay(engine::Collider& c) override { NoteTrigger("trigger-stay", c); }
    void OnTriggerExit(engine::Collider& c) override { NoteTrigger("trigger-exit", c); }

    int Count(const std::string& kind) const;
    /// Called after an enter notice, and after a stay notice, is written down.
    std::function<void(const engine::Collision&)> onEnter;
    std::function<void(const engine::Collision&)> onStay;
    std::vector<Notice> notices;

  private:
    void Note(const char* kind, const engine::Collision& c);
    void NoteTrigger(const char* kind, engine::Collider& c);
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest();
    ~PhysicsTest() override;

    engine::GameObject* Object(const std::string& name, const glm::vec3& position,
                               engine::GameObject* parent = nullptr);
    engine::BoxCollider* Box(engine::GameObject* o, const glm::vec3& size);
    engine::SphereCollider* Sphere(engine::GameObject* o, float radius);
    engine::CapsuleCollider* Capsule(engine::GameObject* o, float radius, float height);
    engine::RigidBody* Body(engine::GameObject* o, bool kinematic, bool gravity = true);
    /// A static box of `size` with its top face at y = 0.
    engine::GameObject* Ground(float size = 50.0f);
    void Step(int frames = 1) { host.Step(frames); }

    heartstring::HeadlessHost host;
    /// The host's physics world, or one of the fixture's own when the host has none.
    engine::PhysicsWorld* physics = nullptr;

  private:
    std::unique_ptr<engine::PhysicsWorld> _ownPhysics;
};

}  // namespace physics_test
