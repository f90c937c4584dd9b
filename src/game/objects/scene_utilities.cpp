#include "game/objects/scene_utilities.h"

#include <cmath>
#include <numbers>

#include "base/log.h"
#include "loop/time.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace game {

const engine::TypeInfo& CircleTest::StaticType() {
    return engine::DefineType<CircleTest>("CircleTest", [](engine::FieldTable<CircleTest>& t) {
        t.Field("_cube", &CircleTest::_cube);
        t.Field("numObjects", &CircleTest::numObjects);
        t.Field("radius", &CircleTest::radius);
    });
}

void CircleTest::Start() {
    if (!(numObjects > 0.0f)) return;
    const engine::Template* cube = _cube.Get();
    if (!cube || !cube->Root()) {
        engine::Log::Error("CircleTest: no template to clone on '" + GetGameObject().Path() + "'");
        return;
    }
    for (int i = 0; static_cast<float>(i) < numObjects; ++i) {
        const float a = 2.0f * static_cast<float>(i) * std::numbers::pi_v<float> / numObjects;
        engine::GameObject* clone = engine::Instantiate(*cube);
        if (!clone) return;
        clone->GetNode().SetParent(&GetNode(), true);
        clone->GetNode().SetPosition({std::sin(a) * radius, std::cos(a) * radius, 0.0f});
    }
}

const engine::TypeInfo& NewFps::StaticType() {
    return engine::DefineType<NewFps>("NewFps", [](engine::FieldTable<NewFps>&) {});
}

void NewFps::Start() {
    engine::Time::SetTargetFrameRate(60);
}

const engine::TypeInfo& SlowmoToggler::StaticType() {
    return engine::DefineType<SlowmoToggler>("SlowmoToggler",
                                             [](engine::FieldTable<SlowmoToggler>&) {});
}

void SlowmoToggler::Slowmo(bool slowmo) {
    engine::Time::SetTimeScale(slowmo ? kSlowScale : 1.0f);
}

}  // namespace game
