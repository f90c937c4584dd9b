/*
 * Animates the shapes of a lava pool that PropLook provides. Start records the surface's glow and
 * each bubble's offset and size at rest, and Update works out every frame from those records and
 * the running time, so changes never pile up on earlier ones. If Start returns early, nothing is
 * recorded and Update only advances its clock.
 */
#include "game/look/lava_flow.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/log.h"
#include "game/look/prop_builder.h"
#include "game/look/prop_look.h"
#include "loop/time.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace look {
namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
}  // namespace

const engine::TypeInfo& LavaFlow::StaticType() {
    return engine::DefineType<LavaFlow>("LavaFlow", [](engine::FieldTable<LavaFlow>& t) {
        t.Field("_swirl", &LavaFlow::_swirl);
        t.Field("_bubblePeriod", &LavaFlow::_bubblePeriod);
        t.Field("_glowPeriod", &LavaFlow::_glowPeriod);
    });
}

void LavaFlow::Start() {
    const PropLook* pool = GetComponent<PropLook>();
    const engine::Node* look =
        pool && pool->Kind() == PropKind::Lava ? GetNode().Find("Look") : nullptr;
    if (!look) {
        engine::Log::Warning("LavaFlow: no lava pool's look to move", GetGameObject().Path());
        return;
    }
    std::vector<engine::MeshRenderer*> parts;
    look->Owner().GetComponents(parts);
    // Shapes are picked by their place in this list, so the order in which the pool's renderers
    // are added must agree with the kLava constants.
    if (static_cast<int>(parts.size()) < kLavaFirstBubble + kLavaBubbles) return;
    _surface = parts[kLavaSurface];
    _surfaceGlow = parts[kLavaSurface]->Emission();
    for (int i = 0; i < kLavaBubbles; ++i) {
        engine::MeshRenderer* r = parts[kLavaFirstBubble + i];
        _bubbles.push_back({r, r->Offset(), r->Size()});
    }
}

void LavaFlow::Update() {
    _time += engine::Time::DeltaTime();
    if (engine::MeshRenderer* surface = _surface.Get())
        surface->SetEmission(_surfaceGlow +
                             0.12f * std::sin(_time * kTau / std::max(_glowPeriod, 0.1f)));
    // At 9 degrees per second a full turn takes 40 seconds.
    const glm::quat turn =
        glm::angleAxis(glm::radians(_swirl * _time), glm::vec3(0.0f, 1.0f, 0.0f));
    // The floor keeps a zero or negative period from breaking the division below.
    const float period = std::max(_bubblePeriod, 0.1f);
    for (std::size_t i = 0; i < _bubbles.size(); ++i) {
        engine::MeshRenderer* r = _bubbles[i].renderer.Get();
        if (!r) continue;
        // Each bubble on its own beat: it swells slowly, then bursts and starts again small.
        const float phase = std::fmod(_time / period + 0.37f * static_cast<float>(i), 1.0f);
        // Squaring the phase makes the growth slow at first: width runs from 0.35 to nearly 1.2 of
        // the resting size. At time 0 bubble 1 has phase 0.37 and so a swell of about 0.47.
        const float swell = 0.35f + 0.85f * phase * phase;
        const glm::vec3 size = _bubbles[i].size;
        r->SetSize({size.x * swell, size.y * (0.6f + 0.8f * phase), size.z * swell});
        r->SetOffset(turn * _bubbles[i].offset);
    }
}

}  // namespace look
