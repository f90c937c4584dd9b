/*
 * Keeps one shared screen size, never below 1 x 1, so Aspect always has a nonzero divisor.
 */
#include "base/screen.h"

#include "base/log.h"

namespace engine::Screen {
namespace {
glm::vec2 g_size{720.0f, 1280.0f};
}
glm::vec2 Size() { return g_size; }
float Width() { return g_size.x; }
float Height() { return g_size.y; }
float Aspect() { return g_size.x / g_size.y; }
void SetSize(glm::vec2 pixels) {
    // Written as a negation so that NaN is refused too.
    if (!(pixels.x >= 1.0f && pixels.y >= 1.0f)) {
        Log::Error("Screen: a size of at least 1 x 1 pixels is needed");
        return;
    }
    g_size = pixels;
}
}  // namespace engine::Screen
