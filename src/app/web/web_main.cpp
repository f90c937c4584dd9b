// The game in a browser page. The page's query holds the host program's options for
// development and tests ("?bot&seed=1&level=3&frames=600"), and "steps=N" runs N fixed
// 1/60 s frames per animation frame instead of following the clock.
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/options.h"
#include "app/program.h"
#include "app/web/web_host.h"
#include "app/web/web_state.h"
#include "base/log.h"
#include "scene/resources.h"
#include "sound/web_audio_device.h"

// clang-format off
EM_JS(char*, heartstring_page_query, (), {
    return stringToNewUTF8(globalThis.location ? location.search : "");
});
// clang-format on

namespace {

// Where the page's script puts things: the resources embedded in the page and the save
// folder kept in the browser's IndexedDB.
constexpr const char* kResources = "/resources";
constexpr const char* kSaveFolder = "/save";
// Of a 16.7 ms frame, what making the music may take.
constexpr double kLateClipMsPerFrame = 6.0;

std::unique_ptr<heartstring::WebHost> g_host;

std::string Ms(double ms) {
    return std::to_string(static_cast<long long>(ms)) + " ms";
}

}  // namespace

// For the page and its tests: the game's state as JSON (frame, texts on screen, ropes).
extern "C" EMSCRIPTEN_KEEPALIVE const char* heartstring_state() {
    static std::string json;
    json = g_host ? heartstring::GameStateJson(g_host->Game()) : "{}";
    return json.c_str();
}

int main() {
    using namespace heartstring;
    // The page's resources are its own: the engine looks nowhere else for them.
    setenv("HEARTSTRING_RESOURCES", kResources, 1);
    char* query = heartstring_page_query();
    std::vector<std::string> args = QueryToArgs(query ? query : "");
    std::free(query);
    WebSettings web;
    // The page's own option, not the program's: take it out before the common parse.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--steps") continue;
        int steps = 0;
        const std::string& v = args[i + 1];
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), steps);
        if (ec != std::errc() || end != v.data() + v.size() || steps < 1 || steps > 600)
            engine::Log::Error("heartstring: steps expects 1-600 frames per draw, got '" + v + "'");
        else
            web.fixedFramesPerDraw = steps;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        break;
    }
    const ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        engine::Log::Error("heartstring: the page's query: " + parsed.error);
        return 2;
    }
    const Options& o = parsed.options;
    if (o.headless || o.screenshot || o.recordAudio || o.saveDir) {
        engine::Log::Error(
            "heartstring: headless, screenshot, record-audio and save-dir are options of the "
            "desktop program, not of the page");
        return 2;
    }

    HostSettings settings;
    settings.seed = o.seed;
    settings.resourceRoot = kResources;
    std::string error;
    if (!ChooseStartScene(o, settings, error)) {
        engine::Log::Error("heartstring: the page's query: " + error);
        return 2;
    }
    ChooseSaveFolder(o, kSaveFolder, settings, error);
    settings.systemSound = [] { return std::make_unique<engine::WebAudioDevice>(); };
    const double t0 = emscripten_get_now();
    // The music is made after the first frame, a slice each frame; it plays silent until then.
    std::shared_ptr<LateClips> late = ProvideGeneratedClips(true);
    const double t1 = emscripten_get_now();
    g_host = WebHost::Open(settings, web, error);
    if (!g_host) {
        engine::Log::Error("heartstring: " + error);
        WebHost::ShowFatal("The game cannot start: " + error + ".");
        return 1;
    }
    if (!StoreStartLevel(o, error)) {
        engine::Log::Error("heartstring: " + error);
        return 1;
    }
    g_host->AfterEachFrame([late] { return late->Step(kLateClipMsPerFrame); });
    InstallBot(o);
    const double t2 = emscripten_get_now();
    if (!g_host->LoadStartScene()) return 1;
    const double t3 = emscripten_get_now();
    // Where the start-up goes, for whoever tunes it (the page logs the first frame).
    engine::Log::Info("heartstring: started " + Ms(t0) + " after opening: clips " + Ms(t1 - t0) +
                      ", graphics and game " + Ms(t2 - t1) + ", scene " + Ms(t3 - t2));
    g_host->Start(o.frames);
    return 0;
}
