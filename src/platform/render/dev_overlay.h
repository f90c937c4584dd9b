#pragma once
// The developer overlay's text: frame time, the cost of physics, ropes and drawing, and
// how much the scene holds.
#include <string>

#include "render/frame_stats.h"
#include "render/renderer.h"

namespace engine {

class World;

/// The overlay's lines for this frame.
std::string DevOverlayText(const FrameStats& stats, const RenderStats& render, const World& world);

}  // namespace engine
