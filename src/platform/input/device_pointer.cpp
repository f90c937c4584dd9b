#include "input/device_pointer.h"

#include <algorithm>

namespace engine {

void DevicePointer::Down(long long contact, glm::vec2 position) {
    if (_hasOwner) return;  // a second finger while the first is down
    _hasOwner = true;
    _owner = contact;
    _down = true;
    _position = position;
    Push(true, position);
}

void DevicePointer::Move(long long contact, glm::vec2 position) {
    const bool owns = _hasOwner ? contact == _owner : contact == kMouse;
    if (owns) _position = position;
}

void DevicePointer::Up(long long contact, glm::vec2 position) {
    if (!_hasOwner || contact != _owner) return;
    _hasOwner = false;
    _down = false;
    _position = position;
    Push(false, position);
}

void DevicePointer::Cancel() {
    if (_hasOwner) Up(_owner, _position);
}

void DevicePointer::Push(bool down, glm::vec2 position) {
    const bool last = _changeCount ? _changes[_changeCount - 1].down : _reportedDown;
    if (last == down) return;
    if (_changeCount == kMaxChanges) {
        // Frames stopped sampling (the app was paused): forget the oldest press and release,
        // which keeps the changes alternating and the newest state right.
        std::copy(_changes.begin() + 2, _changes.end(), _changes.begin());
        _changeCount -= 2;
    }
    _changes[_changeCount++] = {down, position};
}

void DevicePointer::Sample(long long /*frame*/, bool& down, glm::vec2& position) {
    if (_changeCount == 0) {
        down = _down;
        position = _position;
        return;
    }
    const Change c = _changes[0];
    std::copy(_changes.begin() + 1, _changes.begin() + static_cast<std::ptrdiff_t>(_changeCount),
              _changes.begin());
    --_changeCount;
    _reportedDown = c.down;
    down = c.down;
    // Where the change happened: a press lands where the finger touched even if it moved
    // on before the frame; the next frame catches up with the newest position.
    position = c.position;
}

}  // namespace engine
