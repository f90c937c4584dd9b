#pragma once
// Grabbing the rendered frame into an image file. The renderer installs the grabber; until
// one is installed, a capture is refused with an error.
#include <filesystem>
#include <functional>
#include <string>

namespace engine::ScreenCapture {

/// Writes the last rendered frame to `file` as PNG; false with `error` set when it cannot.
using Grabber = std::function<bool(const std::filesystem::path& file, std::string& error)>;

/// Installs the grabber; an empty one removes it.
void SetGrabber(Grabber grabber);
bool HasGrabber();
/// Writes the last frame to `file`. False with an error logged when no renderer has
/// installed a grabber or the grabber fails.
bool Capture(const std::filesystem::path& file);

}  // namespace engine::ScreenCapture
