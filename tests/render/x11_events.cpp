/*
 * Plays the part of a user and a window manager toward an SDL window on X, over a connection to
 * the server separate from SDL's own. WindowOf gives the X window id that the two senders take.
 * Both share one lazily opened display and return false when it cannot be opened.
 */
#include "x11_events.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace render_test::x11 {
namespace {
Display* Connection() {
    // Opened on the first call and kept for the process; a failed open is remembered as null too.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
}  // namespace

unsigned long WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

bool SendButton(unsigned long window, bool press, int x, int y) {
    Display* d = Connection();
    if (!d) return false;
    // Through the server's test input, as a real mouse would: move, then the button.
    int rootX = 0, rootY = 0;
    Window child = 0;
    // Fake motion takes positions on the root window, so the window's own coordinates are
    // converted first.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
    const bool sent = XTestFakeButtonEvent(d, 1, press ? True : False, CurrentTime);
    // Waits until the server has handled the requests, so the press is under way when the caller
    // next pumps events.
    XSync(d, False);
    return sent;
}

bool SendClose(unsigned long window) {
    Display* d = Connection();
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    return sent;
}

}  // namespace render_test::x11
