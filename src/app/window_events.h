#pragma once
// What the window's events mean to the game: mouse and touch go to the primary pointer
// (the mouse events that SDL makes up from touches are dropped, so that a finger counts
// once), focus, minimise and restore become the focus and pause notices, and closing the
// window asks the program to quit.
#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "input/device_pointer.h"

namespace heartstring {

/// Where the window's events go.
struct WindowEventSink {
    virtual ~WindowEventSink() = default;
    virtual void OnFocus(bool hasFocus) = 0;
    virtual void OnPause(bool paused) = 0;
    virtual void OnQuitRequested() = 0;
    virtual void OnToggleOverlay() = 0;
};

class WindowEvents {
  public:
    WindowEvents(engine::DevicePointer& pointer, WindowEventSink& sink)
        : _pointer(pointer), _sink(sink) {}

    /// The window's size in points and its drawable size in pixels, for turning event
    /// positions into screen pixels.
    void SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
    /// Handles one event.
    void Handle(const SDL_Event& event);
    bool Minimised() const { return _minimised; }

  private:
    glm::vec2 MousePixels(int x, int y) const;
    glm::vec2 TouchPixels(float x, float y) const;

    engine::DevicePointer& _pointer;
    WindowEventSink& _sink;
    glm::vec2 _points{1.0f};
    glm::vec2 _pixels{1.0f};
    bool _minimised = false;
    bool _backgrounded = false;
};

}  // namespace heartstring
