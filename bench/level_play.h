#pragma once
// A level as the bot plays it on the headless host (seed 1), for the benchmarks: the same
// game, frame for frame, as `heartstring --headless --bot --seed 1 --level N`. A run is
// first scanned for its busiest frame by some measure, then played again to that frame.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/bot.h"
#include "app/headless_host.h"
#include "game/level/level_controller.h"
#include "input/pointer.h"
#include "save/save_file.h"
#include "sdk/global_constants.h"

namespace bench {

/// Frames the bot needs for a level, the flight finale and its panel included.
inline constexpr int kLevelFrames = 5600;

/// Level `level` loaded with the bot at the pointer; null when it cannot load.
inline std::unique_ptr<heartstring::HeadlessHost> StartLevel(int level) {
    heartstring::HostSettings settings;
    settings.seed = 1;
    auto host = std::make_unique<heartstring::HeadlessHost>(settings);
    auto save = engine::SaveFile::Open(LumetraSDK::GlobalConstants::LocalSaveFilePath);
    if (!save || !save->Save(LumetraSDK::GlobalConstants::CurrentLevel, level) || !save->Sync())
        return nullptr;
    save.reset();
    engine::Pointer::SetSource(std::make_shared<heartstring::BotPlayer>());
    if (!host->LoadFirstScene()) return nullptr;
    return host;
}

/// The first generated level: the one after the hand-made levels of the level scene.
inline int FirstGeneratedLevel() {
    static const int level = [] {
        heartstring::HeadlessHost host;
        if (!host.LoadFirstScene()) return 1;
        const auto found = host.GetWorld().FindObjectsOfType<game::LevelController>();
        return found.empty() ? 1 : found.front()->AmountHandMadeLevels() + 1;
    }();
    return level;
}

/// The frame (counted from the level's load) among the first `frames` at which `measure`
/// of the running level is greatest; -1 when the level does not load.
inline int BusiestFrame(int level, int frames, const std::function<double()>& measure) {
    auto host = StartLevel(level);
    if (!host) return -1;
    int best = 0;
    double most = -1.0;
    for (int f = 0; f < frames; ++f) {
        host->Step();
        const double m = measure();
        if (m > most) {
            most = m;
            best = f + 1;
        }
    }
    return best;
}

}  // namespace bench
