#pragma once
// The size of the game's screen (the window's drawable area, or the headless host's
// virtual screen), in pixels.
#include <glm/vec2.hpp>

namespace engine::Screen {
/// Pixels across and up; 720 x 1280 until the host says otherwise.
glm::vec2 Size();
float Width();
float Height();
/// Width over height.
float Aspect();
/// Refuses sizes below one pixel with an error.
void SetSize(glm::vec2 pixels);
}  // namespace engine::Screen
