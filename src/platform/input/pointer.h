#pragma once
// The primary pointer (mouse or first touch), sampled once at the start of each frame.
// Positions are in screen pixels, origin at the bottom left.
#include <glm/vec2.hpp>

#include "base/screen.h"
#include <memory>
#include <vector>

namespace engine {

/// The pointer as the frame sees it.
struct PointerState {
    /// Went down this frame.
    bool pressed = false;
    /// Is down (also on the frame it went down).
    bool held = false;
    /// Went up this frame.
    bool released = false;
    /// Position in pixels.
    glm::vec2 position{0.0f};
};

/// Where the pointer comes from: the window's mouse and touch, or a script.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    /// Whether the pointer is down, and where, at the start of frame `frame`.
    virtual void Sample(long long frame, bool& down, glm::vec2& position) = 0;
};

/// A scripted pointer for repeatable runs: presses, drags and releases at given frames.
class ScriptedPointer final : public PointerSource {
public:
    /// From frame `frame` on, the pointer is `down` at `position` (until the next step).
    ScriptedPointer& At(long long frame, bool down, glm::vec2 position);
    /// A press at `from`, a straight drag to `to` over `frames` frames, then a release.
    ScriptedPointer& Drag(long long startFrame, glm::vec2 from, glm::vec2 to, int frames);
    void Sample(long long frame, bool& down, glm::vec2& position) override;

private:
    struct Step {
        long long frame;
        bool down;
        glm::vec2 position;
    };
    std::vector<Step> _steps;  // sorted by frame
};

namespace Pointer {
/// This frame's pointer state.
const PointerState& State();
/// Installs the source the pointer is sampled from (none: always up).
void SetSource(std::shared_ptr<PointerSource> source);
/// Frame loop only: sample the source for frame `frame`.
void Sample(long long frame);
void Reset();
/// Screen size in pixels (see base/screen.h).
inline glm::vec2 ScreenSize() { return Screen::Size(); }
inline void SetScreenSize(glm::vec2 pixels) { Screen::SetSize(pixels); }
}  // namespace Pointer

}  // namespace engine
