#pragma once
// Writing pictures as PNG files.
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Writes `rgba` (rows from the top, four bytes a pixel) to `file`; false with `error`
/// set when it cannot.
bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba,
              glm::ivec2 size, std::string& error);

}  // namespace engine
