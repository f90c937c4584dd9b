#pragma once
// The game in a browser page: the headless host's world and systems, drawn by the renderer
// through WebGL 2 on a canvas that fills the page at the device's pixel density, fed by
// touch and mouse, paced by the browser's animation frames. The page's visibility and
// focus become the pause and focus notices (the storage module syncs the save on them),
// and every sync is copied into the browser's storage.
#include <emscripten/html5.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/headless_host.h"
#include "input/device_pointer.h"
#include "render/renderer.h"

namespace heartstring {

struct WebSettings {
    /// CSS selector of the canvas the game draws on.
    std::string canvas = "#canvas";
    /// A phone's screen has two or three pixels to a point, so two samples per pixel make
    /// edges as smooth as four do on a desktop, at half the fill.
    engine::RenderSettings render{.samples = 2};
    /// Game frames run per animation frame, each of a fixed 1/60 s, instead of one frame
    /// on the real clock; 0 follows the clock. Tests use it for repeatable, faster games.
    int fixedFramesPerDraw = 0;
    /// Longest real time one frame may cover, in seconds (after a stall or a hidden page).
    float maxFrameSeconds = 0.25f;
};

class WebHost {
  public:
    /// Makes the WebGL 2 context, the renderer and the game; null with `error` set when the
    /// browser offers no WebGL 2.
    static std::unique_ptr<WebHost> Open(const HostSettings& host, const WebSettings& web,
                                         std::string& error);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    /// The scene of the settings' `startScene`, or the build's first.
    bool LoadStartScene() { return _game->LoadStartScene(); }
    /// Runs the game on the browser's animation frames from now on, until `frames` frames
    /// have run (then the quit notice goes out), or for as long as the page is open.
    void Start(std::optional<long long> frames);

    HeadlessHost& Game() { return *_game; }
    /// Shows `text` on the page in place of the game (it cannot start, or it stopped).
    static void ShowFatal(const std::string& text);
    /// Work done after each frame until it answers true (the clips made after the first
    /// frame); it should keep to a few milliseconds a call.
    void AfterEachFrame(std::function<bool()> work) { _afterFrame = std::move(work); }

  private:
    WebHost() = default;
    static void AnimationFrame(void* self);
    void Frame();
    void Draw();
    void FitCanvas();
    void Hidden(bool hidden);
    void PageClosing();
    void FlushSave(bool force);
    glm::vec2 CssToPixels(double x, double y) const;
    void InstallEvents();

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* e, void* self);
    static const char* OnBeforeUnload(int type, const void* reserved, void* self);

    WebSettings _settings;
    std::function<bool()> _afterFrame;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    std::unique_ptr<HeadlessHost> _game;
    std::unique_ptr<engine::Renderer> _renderer;
    std::shared_ptr<engine::DevicePointer> _pointer;
    glm::ivec2 _pixels{0};
    glm::dvec2 _cssSize{1.0};
    double _lastMs = 0.0;
    std::optional<long long> _framesLeft;
    std::uint64_t _syncsCopied = 0;
    int _renderSystem = 0;
    int _ropeSource = 0;
    bool _hidden = false;
    bool _quitSent = false;
    bool _firstFrameShown = false;
    bool _drawThisFrame = true;
};

}  // namespace heartstring
