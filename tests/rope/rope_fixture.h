#pragma once
// A headless host with physics and ropes, and small builders for the tests' scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/headless_host.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "rope/rope_actor.h"
#include "rope/rope_collider.h"
#include "rope/rope_cursor.h"
#include "rope/rope_system.h"
#include "scene/world.h"

namespace rope_test {

class RopeTest : public ::testing::Test {
  protected:
    RopeTest();
    ~RopeTest() override;

    /// An object with a rope collider (an anchor for a rope end).
    engine::RopeCollider* Anchor(const std::string& name, const glm::vec3& position,
                                 engine::GameObject* parent = nullptr);
    /// A rope between two anchors, with a cursor on the same object.
    engine::RopeActor* Rope(engine::RopeCollider* first, engine::RopeCollider* second,
                            const engine::RopeBlueprint& blueprint = {});
    engine::RopeCursor* Cursor(engine::RopeActor* rope) const;
    /// A dynamic ball of `mass` kg.
    engine::RigidBody* Ball(const std::string& name, const glm::vec3& position, float mass,
                            float radius = 0.1f, bool gravity = true);
    /// A static box.
    engine::BoxCollider* Block(const std::string& name, const glm::vec3& position,
                               const glm::vec3& size);
    void Step(int frames = 1) { host.Step(frames); }
    void SetGravity(const glm::vec3& g) { physics->SetGravity(g); }

    /// Largest and smallest distance between neighbouring nodes, in rest spacings.
    static float MaxSpacing(const engine::RopeActor& rope);
    static float MinSpacing(const engine::RopeActor& rope);
    static float MaxSpeed(const engine::RopeActor& rope);
    /// Length along the particles over rest length, minus one.
    static float Stretch(const engine::RopeActor& rope) {
        return rope.Length() / rope.RestLength() - 1.0f;
    }

    heartstring::HeadlessHost host;
    engine::PhysicsWorld* physics = nullptr;
    engine::RopeSystem* ropes = nullptr;

  private:
    std::unique_ptr<engine::PhysicsWorld> _ownPhysics;
    std::unique_ptr<engine::RopeSystem> _ownRopes;
};

}  // namespace rope_test
