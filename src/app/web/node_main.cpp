// heartstring-node.js: the browser build's game, headless under node with the real file
// system, for checking that it plays exactly as the native program does. It takes the
// native program's options; the game always runs headless.
#include <cstdio>

#include "app/options.h"
#include "app/program.h"
#include "base/log.h"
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
    RunHeadless(host, o.frames);
    const int status = QuitStatus("heartstring-node");
    engine::Log::Info("heartstring-node: quit after " + std::to_string(host.Frame()) + " frames");
    return status;
}
