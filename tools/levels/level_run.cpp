/*
 * Plays one start of a level with a bot in a headless host and turns the result into JSON and
 * back. The level number goes into the save first, then the scene is loaded and stepped once, and
 * the fresh level is scanned before play changes it. After that the run advances frame by frame
 * until a landing, a death, the finish panel or the frame limit. A result starts out as broken and
 * becomes unfinished once the archer and the panel are found, so an early return reports a broken
 * run.
 */
#include "levels/level_run.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "app/bot.h"
#include "app/headless_host.h"
#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/level/finish_group.h"
#include "game/objects/heart_mulitplayer.h"
#include "input/pointer.h"
#include "levels/level_scan.h"
#include "save/save_file.h"
#include "scene/world.h"
#include "sdk/global_constants.h"
#include "sdk/storage_module.h"

namespace levels {

namespace {
// The archer flies in for this long before it walks.
constexpr float kEntrySeconds = 3.0f;
}  // namespace

RunResult PlayLevel(const RunSettings& settings) {
    using LumetraSDK::GlobalConstants;
    RunResult r;
    r.level = settings.level;
    r.seed = settings.seed;

    heartstring::HostSettings hostSettings;
    hostSettings.seed = settings.seed;
    heartstring::HeadlessHost host(hostSettings);  // a save folder of its own
    {
        // Into the save itself, before the storage module opens it with the first scene.
        auto save = engine::SaveFile::Open(GlobalConstants::LocalSaveFilePath);
        // The save has to be opened, written and synced before the scene loads. If one of these
        // fails, the result goes back with just its level and seed filled in.
        if (!save || !save->Save(GlobalConstants::CurrentLevel, settings.level) || !save->Sync())
            return r;
    }
    // Shared with the pointer input, and kept here so that its taps and shots can be read after
    // the run.
    auto bot = std::make_shared<heartstring::BotPlayer>();
    engine::Pointer::SetSource(bot);
    if (!host.LoadFirstScene()) return r;
    // The baseline for the loop below: a different count later means that another scene has
    // replaced this level.
    const int loads = host.GetWorld().SceneLoadCount();
    host.Step(1);  // the level is built as the scene starts

    const LevelScan scan = ScanWorld(host.GetWorld());
    r.built = scan.name;
    r.handMade = scan.handMade;
    r.heartsAvailable = scan.HeartsAvailable();
    r.people = scan.People();
    r.sad = scan.Sad();
    r.props = scan.Props();
    r.gates = scan.Count(ThingKind::gate);
    r.lava = scan.Count(ThingKind::lava);
    r.popUps = scan.Count(ThingKind::popUpTarget);
    r.unfixed = scan.Unfixed();
    r.length = scan.finishZ - scan.startZ;

    // Play needs both an archer and a finish panel. Without them the scan's figures are still
    // returned, but the outcome stays broken.
    const auto aims = host.GetWorld().FindObjectsOfType<game::CharacterAim>();
    const auto panels = host.GetWorld().FindObjectsOfType<game::FinishGroup>();
    if (aims.empty() || panels.empty()) return r;
    // Handles are asked again after every step, because a step may destroy the objects that the
    // raw pointers name.
    const engine::Handle<game::CharacterAim> aim(aims.front());
    const engine::Handle<game::FinishGroup> panel(panels.front());

    const engine::Handle<game::CharacterFly> fly(
        aims.front()->GetGameObject().GetComponent<game::CharacterFly>());
    // -1 means no landing yet, so a landing that wins 0 hearts still counts. Later landings don't
    // replace the first.
    int landedHearts = -1;
    const auto landed = game::HeartMulitplayer::Landed.Add([&](int won) {
        if (landedHearts < 0) landedHearts = won;
    });
    r.outcome = RunResult::Outcome::unfinished;
    // Starts at 1 because one frame was stepped before the scan: the default limit of 14,400
    // frames is that one plus 14,399 here.
    for (long long f = 1; f < settings.maxFrames; ++f) {
        host.Step(1);
        if (host.GetWorld().SceneLoadCount() != loads) break;  // should not come first
        const game::FinishGroup* p = panel.Get();
        const game::CharacterAim* a = aim.Get();
        if (!p || !a) break;
        // Taken once, on the first frame that finds the flight initialized. At frame 1980 this
        // gives 1980 / 60 - 3 = 30 seconds. It stays 0 when the flight never starts.
        if (const game::CharacterFly* f = fly.Get(); f && f->IsInitialized() && r.walkSeconds == 0.0f)
            r.walkSeconds = static_cast<float>(host.Frame()) / 60.0f - kEntrySeconds;
        if (landedHearts >= 0 || a->IsDead() || p->ShowCount() > 0) {
            r.seconds = static_cast<float>(host.Frame()) / 60.0f;
            r.progress = landedHearts >= 0 ? 1.0f : a->GetProgress();
            break;
        }
    }
    // The listener holds a reference to a local variable, so it must be gone before this function
    // returns.
    game::HeartMulitplayer::Landed.Remove(landed);
    // Death is tested first, so a run with both a death and a landing counts as lost.
    if (const game::CharacterAim* a = aim.Get(); a && a->IsDead()) {
        r.outcome = RunResult::Outcome::lost;
    } else if (landedHearts >= 0) {
        r.outcome = RunResult::Outcome::won;
        // The multiplier stays 0 when no tile reports a landing.
        for (const auto* tile : host.GetWorld().FindObjectsOfType<game::HeartMulitplayer>())
            if (tile->IsLanded()) r.multiplier = tile->Multiplier();
    }
    // Covers the frame limit, a scene change, a vanished archer or panel, and a panel shown
    // without a death or a landing.
    if (r.outcome == RunResult::Outcome::unfinished) {
        r.seconds = static_cast<float>(host.Frame()) / 60.0f;
        if (const game::CharacterAim* a = aim.Get()) r.progress = a->GetProgress();
    }
    r.hearts = LumetraSDK::StorageModule::GetValue<int>(GlobalConstants::HeartsInLevel, 0);
    r.taps = bot->Taps();
    r.shots = bot->Shots();
    return r;
}

const char* ToString(RunResult::Outcome outcome) {
    switch (outcome) {
        case RunResult::Outcome::won: return "won";
        case RunResult::Outcome::lost: return "lost";
        case RunResult::Outcome::unfinished: return "unfinished";
        case RunResult::Outcome::broken: return "broken";
    }
    return "?";
}

// The outcome is stored as its number, so the order of the enumerators is part of the format. The
// keys must match those in FromJson.
nlohmann::json ToJson(const RunResult& r) {
    return {{"level", r.level},     {"seed", r.seed},
            {"outcome", static_cast<int>(r.outcome)},
            {"built", r.built},     {"handMade", r.handMade},
            {"hearts", r.hearts},   {"heartsAvailable", r.heartsAvailable},
            {"taps", r.taps},       {"multiplier", r.multiplier},
            {"shots", r.shots},     {"seconds", r.seconds}, {"walkSeconds", r.walkSeconds},
            {"progress", r.progress}, {"people", r.people},
            {"sad", r.sad},         {"props", r.props},
            {"gates", r.gates},     {"lava", r.lava},
            {"popUps", r.popUps},   {"unfixed", r.unfixed},
            {"length", r.length}};
}

// Anything but an object gives a default, broken result, and a missing key takes its default. A
// key that holds an incompatible type still makes value() throw.
RunResult FromJson(const nlohmann::json& j) {
    RunResult r;
    if (!j.is_object()) return r;
    r.level = j.value("level", 0);
    r.seed = j.value("seed", std::uint64_t{0});
    const int outcome = j.value("outcome", static_cast<int>(RunResult::Outcome::broken));
    // 0 to 3 are the four enumerators, so a stored 7 reads as broken. A new outcome needs this
    // bound raised.
    r.outcome = outcome >= 0 && outcome <= 3 ? static_cast<RunResult::Outcome>(outcome)
                                             : RunResult::Outcome::broken;
    r.built = j.value("built", "");
    r.handMade = j.value("handMade", false);
    r.hearts = j.value("hearts", 0);
    r.heartsAvailable = j.value("heartsAvailable", 0);
    r.taps = j.value("taps", 0);
    r.multiplier = j.value("multiplier", 0);
    r.shots = j.value("shots", 0);
    r.seconds = j.value("seconds", 0.0f);
    r.walkSeconds = j.value("walkSeconds", 0.0f);
    r.progress = j.value("progress", 0.0f);
    r.people = j.value("people", 0);
    r.sad = j.value("sad", 0);
    r.props = j.value("props", 0);
    r.gates = j.value("gates", 0);
    r.lava = j.value("lava", 0);
    r.popUps = j.value("popUps", 0);
    r.unfixed = j.value("unfixed", 0);
    r.length = j.value("length", 0.0f);
    return r;
}

}  // namespace levels
