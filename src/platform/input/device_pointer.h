#pragma once
// The pointer as the desktop window feeds it: mouse buttons and touches arrive as events
// between two frames, and the frame samples them once. The window host translates its
// events into the calls below (the host drops the mouse events that the system synthesises
// from touches, so that one finger does not count twice).
#include <glm/vec2.hpp>

#include <array>
#include <cstddef>

#include "input/pointer.h"

namespace engine {

/// Mouse and touch events gathered into the primary pointer. The first contact that goes
/// down owns the pointer until it goes up; other fingers are ignored meanwhile.
///
/// A frame sees at most one change of the down state, so that every press has a frame in
/// which it is held and every release a frame of its own: a tap that starts and ends
/// between two frames is reported as a press in one frame and a release in the next, and a
/// release followed by a new press is reported as a release, then a press.
class DevicePointer final : public PointerSource {
  public:
    /// Contact id of the mouse (its left button); touches use their finger ids.
    static constexpr long long kMouse = -1;

    /// A contact went down at `position` (pixels, origin at the bottom left).
    void Down(long long contact, glm::vec2 position);
    /// A contact moved to `position` in pixels. The mouse also moves while no button is down.
    void Move(long long contact, glm::vec2 position);
    /// A contact went up at `position` in pixels.
    void Up(long long contact, glm::vec2 position);
    /// The window lost its contacts (focus lost, touches cancelled): the pointer goes up
    /// where it was.
    void Cancel();

    void Sample(long long frame, bool& down, glm::vec2& position) override;

  private:
    struct Change {
        bool down;
        glm::vec2 position;
    };
    static constexpr std::size_t kMaxChanges = 8;

    void Push(bool down, glm::vec2 position);

    // Changes of the down state not yet seen by a frame, oldest first; they alternate,
    // starting with the opposite of `_reportedDown`.
    std::array<Change, kMaxChanges> _changes{};
    std::size_t _changeCount = 0;
    bool _reportedDown = false;
    bool _down = false;
    bool _hasOwner = false;
    long long _owner = 0;
    glm::vec2 _position{0.0f};
};

}  // namespace engine
