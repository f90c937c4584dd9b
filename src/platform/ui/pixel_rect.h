#pragma once
// A rectangle on the screen, in pixels, origin at the bottom left.
#include <glm/vec2.hpp>

namespace engine {

struct PixelRect {
    /// Bottom-left corner in pixels.
    glm::vec2 min{0.0f};
    /// Top-right corner in pixels.
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    /// Left and bottom edges belong to the rectangle, right and top ones do not, so two
    /// controls side by side never both contain a point on their shared edge.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
};

}  // namespace engine
