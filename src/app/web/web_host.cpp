/*
 * Builds a WebGL context, renderer and headless game in that order, then lets browser callbacks
 * drive them. Input callbacks turn page coordinates into game pixels and hand them to the shared
 * pointer, while each animation frame fits the canvas, steps the game and copies out new saves.
 * Drawing happens inside the game's step, through a system registered for the render stage, with a
 * flag deciding which steps draw. Quitting goes through one path that runs at most once, whether
 * the page closes, the game asks for it, the frame count runs out or the host is destroyed.
 */
#include "app/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/screen.h"
#include "loop/application.h"
#include "render/rope_lines.h"
#include "rope/rope_system.h"
#include "save/save_file.h"

// clang-format off
// The page's storage: the save folder is an IndexedDB-backed folder (set up by the page's
// script before the game starts); this copies it out. A copy already under way is followed
// by one more, so the newest save always reaches the database.
EM_JS(void, heartstring_flush_save, (), {
    if (Module.heartstringFlushSave) Module.heartstringFlushSave();
});
// UTF8ToString makes a JavaScript copy before the hook sees the text, so the caller's string need
// only live through the call. A page without the hook makes this a no-op.
EM_JS(void, heartstring_fatal, (const char* text), {
    if (Module.onFatal) Module.onFatal(UTF8ToString(text));
});
EM_JS(void, heartstring_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

namespace heartstring {

// Each stage needs the one before it: the canvas size and a current context for the renderer, and
// the measured pixels for the game's first screen size. On failure the half-built host is
// destroyed on return, which is why the destructor checks for a missing game and context.
std::unique_ptr<WebHost> WebHost::Open(const HostSettings& host, const WebSettings& web,
                                       std::string& error) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<WebHost> w(new WebHost());
    w->_settings = web;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own multisampled target and copies the result here.
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.alpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    w->_context = emscripten_webgl_create_context(web.canvas.c_str(), &attributes);
    if (w->_context <= 0) {
        error = "this browser offers no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(w->_context);
    w->FitCanvas();
    w->_renderer = engine::Renderer::Create(web.render);
    if (!w->_renderer) {
        error = "the renderer cannot start on this browser's WebGL (see the log above)";
        return nullptr;
    }
    // A copy, so that the caller's settings keep their own screen size while the game starts with
    // the canvas's.
    HostSettings settings = host;
    settings.screenSize = glm::vec2(w->_pixels);
    w->_game = std::make_unique<HeadlessHost>(settings);
    w->_pointer = std::make_shared<engine::DevicePointer>();
    engine::Pointer::SetSource(w->_pointer);
    // The draw system keeps a plain pointer. It stays valid when the unique_ptr moves to the
    // caller, because the object itself does not move; the destructor removes the system before
    // the game goes.
    WebHost* self = w.get();
    w->_renderSystem =
        w->_game->Loop().AddSystem(engine::FrameStage::Render, [self] { self->Draw(); });
    w->_ropeSource = engine::RopeDrawing::AddSource([](engine::RopeLines& out) {
        for (const engine::RopeRenderData& rope : engine::Ropes::Polylines())
            out.Add(rope.points, rope.radius, rope.colour);
    });
    // Last, because the input callbacks use the pointer without checking that it exists.
    w->InstallEvents();
    return w;
}

// Order matters here. The loop stops first so that no frame meets a half-destroyed host, the quit
// notice and its save copy go out while the game still exists, and the renderer goes before the
// context that its GL objects belong to.
WebHost::~WebHost() {
    emscripten_cancel_main_loop();
    if (_game) {
        PageClosing();
        _game->Loop().RemoveSystem(_renderSystem);
    }
    engine::RopeDrawing::RemoveSource(_ropeSource);
    _game.reset();
    _renderer.reset();
    if (_context > 0) emscripten_webgl_destroy_context(_context);
}

void WebHost::InstallEvents() {
    const char* canvas = _settings.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    // A press starts on the canvas; its drag and release are followed across the window.
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                      &WebHost::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                    &WebHost::OnMouse);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebHost::OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnFocus);
    emscripten_set_beforeunload_callback(this, &WebHost::OnBeforeUnload);
}

// Runs before every frame, so a resized page or a changed pixel density is picked up without a
// resize event. The drawing buffer is the CSS size times the density, rounded: 390.4 CSS pixels at
// density 2 give 781.
void WebHost::FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(_settings.canvas.c_str(), &cssW, &cssH);
    // A collapsed canvas measures 0; at least 1 keeps the division in CssToPixels defined.
    _cssSize = glm::max(glm::dvec2(cssW, cssH), glm::dvec2(1.0));
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const glm::ivec2 pixels(static_cast<int>(std::lround(_cssSize.x * ratio)),
                            static_cast<int>(std::lround(_cssSize.y * ratio)));
    // Setting a canvas's size clears it and reallocates its buffer even when the numbers are the
    // same, so it is done only on a change.
    if (pixels != _pixels) {
        _pixels = glm::max(pixels, glm::ivec2(1));
        emscripten_set_canvas_element_size(_settings.canvas.c_str(), _pixels.x, _pixels.y);
    }
}

// On a canvas of 400 by 800 CSS pixels with 800 by 1600 device pixels, (100, 200) becomes (200,
// 1200). Positions outside are clamped to the edge, so a drag that leaves the canvas stays on its
// border.
glm::vec2 WebHost::CssToPixels(double x, double y) const {
    // The page counts CSS pixels from the top left; the game counts pixels from the bottom
    // left.
    const glm::dvec2 scale = glm::dvec2(_pixels) / _cssSize;
    return {static_cast<float>(std::clamp(x, 0.0, _cssSize.x) * scale.x),
            static_cast<float>((_cssSize.y - std::clamp(y, 0.0, _cssSize.y)) * scale.y)};
}

EM_BOOL WebHost::OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& self = *static_cast<WebHost*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists fingers that did not take part as well; without this a resting finger
        // would be pressed or lifted again by another's event.
        if (!t.isChanged) continue;
        const glm::vec2 at = self.CssToPixels(t.targetX, t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                self._pointer->Down(t.identifier, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                self._pointer->Move(t.identifier, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                self._pointer->Up(t.identifier, at);
                break;
            // A touch cancel drops the gesture through Cancel, with no release at a position.
            default:
                self._pointer->Cancel();
                break;
        }
    }
    // Handled: the browser neither scrolls nor makes up mouse events from the touch.
    return EM_TRUE;
}

// Only a left press on the canvas is claimed. Moves and releases come from the whole window, so
// they return false and leave the browser's own handling in place.
EM_BOOL WebHost::OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& self = *static_cast<WebHost*>(user);
    // Window events too are measured from the canvas (the page sets Module.canvas): on a
    // wide screen the canvas is a column in the middle.
    const glm::vec2 at = self.CssToPixels(e->canvasX, e->canvasY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            self._pointer->Down(engine::DevicePointer::kMouse, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            self._pointer->Up(engine::DevicePointer::kMouse, at);
            return EM_FALSE;
        default:
            self._pointer->Move(engine::DevicePointer::kMouse, at);
            return EM_FALSE;
    }
}

EM_BOOL WebHost::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebHost*>(user)->Hidden(e->hidden != 0);
    return EM_FALSE;
}

// The pointer is cancelled before the game hears of the lost focus, since the release may never
// arrive. The flush follows the notice so that it can see a sync the notice caused.
EM_BOOL WebHost::OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    auto& self = *static_cast<WebHost*>(user);
    if (!self._game || self._quitSent) return EM_FALSE;
    const bool focused = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!focused) self._pointer->Cancel();
    self._game->Focus(focused);
    self.FlushSave(false);
    return EM_FALSE;
}

const char* WebHost::OnBeforeUnload(int, const void*, void* user) {
    static_cast<WebHost*>(user)->PageClosing();
    return nullptr;  // no "leave this page?" question
}

void WebHost::Hidden(bool hidden) {
    // Repeated notices are dropped, so pause and resume stay paired.
    if (hidden == _hidden || !_game || _quitSent) return;
    _hidden = hidden;
    if (hidden) {
        _pointer->Cancel();
        emscripten_pause_main_loop();
    } else {
        // Restarting the clock keeps the time spent hidden out of the next frame's length.
        _lastMs = emscripten_get_now();
        emscripten_resume_main_loop();
    }
    // Paused like a phone app in the background: the storage module syncs the save.
    _game->Pause(hidden);
    FlushSave(true);
}

// The flag is set before the notice goes out, so later calls return at once and the game gets a
// single Quit. The copy is forced and comes after Quit, to include what quitting saved.
void WebHost::PageClosing() {
    if (_quitSent || !_game) return;
    _quitSent = true;
    _game->Quit();
    FlushSave(true);
}

// Without force, it copies only when the sync count has moved: at count 4 with 3 copied it copies
// once, and the next frame finds 4 and 4 and does nothing. That makes it cheap enough to call
// every frame.
void WebHost::FlushSave(bool force) {
    const std::uint64_t syncs = engine::SaveFile::SyncCount();
    if (!force && syncs == _syncsCopied) return;
    _syncsCopied = syncs;
    heartstring_flush_save();
}

void WebHost::ShowFatal(const std::string& text) {
    heartstring_fatal(text.c_str());
}

void WebHost::Start(std::optional<long long> frames) {
    _framesLeft = frames;
    _lastMs = emscripten_get_now();
    // A rate of 0 means the browser's animation frames, and EM_FALSE makes the call return here
    // instead of unwinding the caller's stack.
    emscripten_set_main_loop_arg(&WebHost::AnimationFrame, this, 0, EM_FALSE);
}

void WebHost::AnimationFrame(void* self) {
    static_cast<WebHost*>(self)->Frame();
}

void WebHost::Frame() {
    // Closing only sets the flag; the loop itself is cancelled on the next animation frame.
    if (_quitSent) {
        emscripten_cancel_main_loop();
        return;
    }
    FitCanvas();
    engine::Screen::SetSize(glm::vec2(_pixels));
    const double now = emscripten_get_now();
    // A stall of 2 s counts as 0.25 s under the default limit, and a clock that steps back counts
    // as 0.
    const float seconds =
        std::clamp(static_cast<float>((now - _lastMs) / 1000.0), 0.0f, _settings.maxFrameSeconds);
    _lastMs = now;
    if (_settings.fixedFramesPerDraw > 0) {
        // Only the last of them is drawn.
        for (int i = 0; i < _settings.fixedFramesPerDraw; ++i) {
            // With four steps per draw, only i = 3 sets the flag; Draw returns early for the
            // others.
            _drawThisFrame = i + 1 == _settings.fixedFramesPerDraw;
            _game->Step();
            if (_framesLeft && --*_framesLeft <= 0) break;
        }
        _drawThisFrame = true;
    } else {
        _game->RunFrame(seconds);
        if (_framesLeft) --*_framesLeft;
    }
    _game->Stats().EndFrame(seconds, 0.0f);
    FlushSave(false);
    if (!_firstFrameShown) {
        _firstFrameShown = true;
        heartstring_first_frame();
    } else if (_afterFrame && _afterFrame()) {
        _afterFrame = {};
    }
    if (engine::Application::QuitRequested()) {
        // The game cannot go on (a level it cannot build): say so on the page.
        PageClosing();
        if (engine::Application::ExitCode() != 0)
            ShowFatal("The game stopped: " + engine::Application::QuitReason());
    } else if (_framesLeft && *_framesLeft <= 0) {
        PageClosing();
    }
}

void WebHost::Draw() {
    if (!_drawThisFrame) return;
    _renderer->Render(_pixels);
}

}  // namespace heartstring
