// heartstring: the game. Until the window host exists it plays headless and says so.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/headless_host.h"
#include "app/options.h"
#include "base/log.h"
#include "save/save_folder.h"

int main(int argc, char** argv) {
    using namespace heartstring;
    const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "heartstring: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    // Options whose modules are still to come.
    for (const auto& [given, name] : {std::pair{o.bot, "--bot"},
                                      std::pair{o.level.has_value(), "--level"},
                                      std::pair{o.screenshot.has_value(), "--screenshot"}}) {
        if (given) {
            std::fprintf(stderr, "heartstring: %s is not available in this build yet\n", name);
            return 2;
        }
    }
    // No window yet: without --headless the game still plays, headless, at real speed.
    const bool paced = !o.headless;
    if (paced)
        std::fprintf(stderr, "heartstring: this build has no window yet; playing headless "
                             "(stop with Ctrl+C, or pass --frames N)\n");

    HostSettings settings;
    settings.seed = o.seed;
    std::string saveError;
    if (o.saveDir) {
        if (!engine::SaveFolder::Prepare(*o.saveDir, &saveError)) {
            std::fprintf(stderr, "heartstring: --save-dir: %s\n", saveError.c_str());
            return 2;
        }
        settings.saveDir = *o.saveDir;
    } else {
        // The game still plays without its folder; each save attempt then logs why it failed.
        settings.saveDir = engine::SaveFolder::Default().string();
        if (!engine::SaveFolder::Prepare(settings.saveDir, &saveError))
            engine::Log::Error("heartstring: " + saveError + "; progress will not be kept");
    }
    settings.recordAudio = o.recordAudio.value_or("");
    HeadlessHost host(settings);
    if (!host.Sound().Device().Ok()) {
        std::fprintf(stderr, "heartstring: --record-audio: cannot create %s\n",
                     settings.recordAudio.c_str());
        return 2;
    }
    if (!host.LoadFirstScene()) return 1;

    const auto frame = std::chrono::duration<double>(1.0 / 60.0);
    auto next = std::chrono::steady_clock::now();
    for (long long n = 0; !o.frames || n < *o.frames; ++n) {
        host.Step();
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            std::this_thread::sleep_until(next);
        }
    }
    host.Quit();
    if (o.recordAudio && !host.Sound().Device().Close()) {
        std::fprintf(stderr, "heartstring: --record-audio: %s is incomplete\n",
                     o.recordAudio->c_str());
        return 1;
    }
    engine::Log::Info("heartstring: quit after " + std::to_string(host.Frame()) + " frames");
    return 0;
}
