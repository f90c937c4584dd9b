#pragma once
// A headless game on the game's own resources, with builders for the small scenes of the
// character and level-object tests.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "app/headless_host.h"
#include "base/log.h"
#include "physics/ragdoll.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace objects_test {

class ObjectsTest : public ::testing::Test {
  protected:
    /// Seconds of one frame of the headless host.
    static constexpr float kFrame = 1.0f / 60.0f;

    void Step(int frames = 1) { host.Step(frames); }
    /// Runs whole frames until `seconds` of game time have passed since the last call.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    static engine::GameObject* Make(const std::string& name,
                                    const glm::vec3& position = glm::vec3(0.0f),
                                    engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine::GameObject::Create(name);
        if (parent) o->GetNode().SetParent(&parent->GetNode(), false);
        o->GetNode().SetLocalPosition(position);
        return o;
    }
    /// Reads authored field values into a component, as a scene file would.
    template <class T>
    static void Author(T* component, const nlohmann::json& fields) {
        engine::FieldReadContext ctx;
        const nlohmann::json values = fields.is_null() ? nlohmann::json::object() : fields;
        ASSERT_TRUE(component->Type().fields->Read(*component, values, ctx)) << ctx.error;
    }

    /// Builds the one root of a template written as JSON text, woken in the scene.
    static engine::GameObject* FromText(const std::string& json) {
        std::string error;
        const engine::Template* t =
            engine::World::Current().LoadTemplateFromText("Test", json, &error);
        EXPECT_TRUE(t) << error;
        return t ? engine::Instantiate(*t) : nullptr;
    }
    /// The first component of type T on the object named `name` in `root`'s hierarchy
    /// (`root` included, at any depth).
    template <class T>
    static T* Find(engine::GameObject* root, const std::string& name) {
        engine::Node* n = engine::FindBone(root->GetNode(), name);
        return n ? n->Owner().GetComponent<T>() : nullptr;
    }

    engine::LogCapture log;
    heartstring::HeadlessHost host;
};

/// Whether two rotations are the same turn, within about a degree.
inline bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 0.99996f;
}

}  // namespace objects_test
