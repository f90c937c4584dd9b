#include "core/utils.h"

#include <algorithm>

#include "base/random.h"
#include "base/screen.h"
#include "core/catched_exception.h"
#include "scene/world.h"

namespace Korvane::Audio {

void Utils::LogException(const std::exception& error, std::string_view prefix) {
    const CatchedException wrapped(prefix, error);
    engine::Log::Exception(wrapped.what(), wrapped.StackTrace());
}

float Utils::GetAspectDelta(float min_aspect, float max_aspect) {
    const float lo = std::min(min_aspect, max_aspect);
    const float hi = std::max(min_aspect, max_aspect);
    if (lo == hi) {
        // The scale below would divide by zero and answer NaN.
        engine::Log::Error("Utils.GetAspectDelta: both aspects are " + std::to_string(lo));
        return 0;
    }
    const engine::World* world = engine::World::CurrentOrNull();
    if (!world || !world->FindWithTag("MainCamera")) return 0;
    // The camera draws the whole screen, so its aspect is the screen's.
    const glm::vec2 screen = engine::Screen::Size();
    const float x = std::clamp(screen.x / screen.y, lo, hi);
    // Kept in this order, in floats, so the edges come out exactly 0 and 1.
    return (1.0f / (1.0f - lo / hi)) * (x / hi - lo / hi);
}

bool Utils::RandomBool() {
    return engine::Random::Value() > 0.5f;
}

}  // namespace Korvane::Audio
