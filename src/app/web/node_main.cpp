// heartstring-node.js: the browser build's game, headless under node with the real file
// system, for checking that it plays exactly as the native program does. It takes the
// native program's options; the game always runs headless.
#include <cstdio>

#include "app/options.h"
#include "app/program.h"
#include "base/log.h"
#include "loop/application.h"
#include "save/save_folder.h"

int main(int argc, char** argv) {
    using namespace heartstring;
    Options o;
    if (const std::optional<int> status = ReadCommandLine(argc, argv, "heartstring-node", o))
        return *status;
    if (o.screenshot || o.recordAudio) {
        std::fprintf(stderr, "heartstring-node: only the headless game runs under node\n");
        return 2;
    }
    HostSettings settings;
    settings.seed = o.seed;
    std::string error;
    if (!ChooseStartScene(o, settings, error) ||
        !ChooseSaveFolder(o, engine::SaveFolder::Default().string(), settings, error)) {
        std::fprintf(stderr, "heartstring-node: %s\n", error.c_str());
        return 2;
    }
    ProvideGeneratedClips();
    HeadlessHost host(settings);
    if (!StoreStartLevel(o, error)) {
        std::fprintf(stderr, "heartstring-node: %s\n", error.c_str());
        return 1;
    }
    InstallBot(o);
    if (!host.LoadStartScene()) return 1;
    for (long long n = 0; !o.frames || n < *o.frames; ++n) {
        host.Step();
        if (engine::Application::QuitRequested()) break;
    }
    host.Quit();
    if (engine::Application::QuitRequested() && engine::Application::ExitCode() != 0) {
        std::fprintf(stderr, "heartstring-node: stopped: %s\n",
                     engine::Application::QuitReason().c_str());
        return engine::Application::ExitCode();
    }
    engine::Log::Info("heartstring-node: quit after " + std::to_string(host.Frame()) + " frames");
    return 0;
}
