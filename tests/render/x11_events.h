#pragma once
// Events sent to a window through the X server, as a user and a window manager would
// cause them (Xlib's names clash with the test framework's, so they stay in the .cpp).
#include <SDL2/SDL.h>

namespace render_test::x11 {

/// The X window of an SDL window; 0 when it is not on X.
unsigned long WindowOf(SDL_Window* window);
/// A press or release of the left mouse button at (x, y) points from the window's top left.
bool SendButton(unsigned long window, bool press, int x, int y);
/// The close request a window manager sends when its close button is clicked.
bool SendClose(unsigned long window);

}  // namespace render_test::x11
