/*
 * Translates SDL events into calls on the pointer and the sink. Positions are scaled with the
 * sizes last given to SetSizes, so those must be updated whenever the window or its pixel density
 * changes. Two flags remember whether the window is minimised or the app is in the background, so
 * that repeated events do not repeat the pause notice. Whatever takes the window away from the
 * player cancels the pointer before the sink is told.
 */
#include "app/window_events.h"

#include <algorithm>
#include <glm/common.hpp>

namespace heartstring {

// Sizes are held to at least 1, so a window reporting 0 cannot cause a division by zero in
// MousePixels.
void WindowEvents::SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    _points = glm::max(glm::vec2(windowPoints), glm::vec2(1.0f));
    _pixels = glm::max(glm::vec2(drawablePixels), glm::vec2(1.0f));
}

// The added half aims at the middle of a point. With 800 by 600 points on 1600 by 1200 pixels, the
// scale is 2 and the top left point (0, 0) becomes (1, 1199).
glm::vec2 WindowEvents::MousePixels(int x, int y) const {
    // SDL counts points from the top left; the game counts pixels from the bottom left.
    const glm::vec2 scale = _pixels / _points;
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            (_points.y - static_cast<float>(y) - 0.5f) * scale.y};
}

// SDL gives finger positions as fractions of the window, so the point size plays no part: (0.25,
// 0.25) on 1600 by 1200 pixels becomes (400, 900).
glm::vec2 WindowEvents::TouchPixels(float x, float y) const {
    return {std::clamp(x, 0.0f, 1.0f) * _pixels.x, (1.0f - std::clamp(y, 0.0f, 1.0f)) * _pixels.y};
}

void WindowEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _sink.OnQuitRequested();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Resuming is sent only after a pause from this same case, so a stray foreground event
            // does nothing.
            if (!_backgrounded) {
                _backgrounded = true;
                _pointer.Cancel();
                _sink.OnPause(true);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (_backgrounded) {
                _backgrounded = false;
                _sink.OnPause(false);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _sink.OnFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _pointer.Cancel();
                    _sink.OnFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!_minimised) {
                        _minimised = true;
                        _pointer.Cancel();
                        _sink.OnPause(true);
                    }
                    break;
                // Any of these can end a minimised state. Without the flag, maximising a visible
                // window would send a resume that no pause came before.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (_minimised) {
                        _minimised = false;
                        _sink.OnPause(false);
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    _sink.OnQuitRequested();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                _pointer.Down(engine::DevicePointer::kMouse, MousePixels(e.button.x, e.button.y));
            else
                _pointer.Up(engine::DevicePointer::kMouse, MousePixels(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            _pointer.Move(engine::DevicePointer::kMouse, MousePixels(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            _pointer.Down(static_cast<long long>(e.tfinger.fingerId),
                          TouchPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            _pointer.Move(static_cast<long long>(e.tfinger.fingerId),
                          TouchPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            _pointer.Up(static_cast<long long>(e.tfinger.fingerId),
                        TouchPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats, which would flip the overlay on and off. Scancodes name
            // the key's physical place, so the keyboard layout does not matter.
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_F3 ||
                                  e.key.keysym.scancode == SDL_SCANCODE_GRAVE))
                _sink.OnToggleOverlay();
            break;
        default:
            break;
    }
}

}  // namespace heartstring
