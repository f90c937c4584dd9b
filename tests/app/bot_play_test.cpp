// The bot on the real level scene: it answers the finish panel through the pointer, and
// plays the same game twice from the same seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/headless_host.h"
#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/level/finish_group.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/ui/settings_group.h"
#include "save/save_file.h"
#include "scene/resources.h"
#include "scene/world.h"
#include "sdk/global_constants.h"
#include "sdk/storage_module.h"

namespace {

using heartstring::BotPlayer;
using heartstring::HeadlessHost;
using LumetraSDK::GlobalConstants;
using LumetraSDK::StorageModule;

// The level scene with the bot at the pointer, past the archer's entry.
struct BotGame {
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<BotPlayer> bot;

    explicit BotGame(std::uint64_t seed = 1, const heartstring::BotSettings& settings = {},
                     int level = 1, bool withBot = true, int entryFrames = 200)
        : bot(std::make_shared<BotPlayer>(settings)) {
        heartstring::HostSettings hostSettings;
        hostSettings.seed = seed;
        host = std::make_unique<HeadlessHost>(hostSettings);
        if (withBot) engine::Pointer::SetSource(bot);
        if (level != 1) {
            auto save = engine::SaveFile::Open(GlobalConstants::LocalSaveFilePath);
            EXPECT_TRUE(save && save->Save(GlobalConstants::CurrentLevel, level) && save->Sync());
        }
        EXPECT_TRUE(host->LoadFirstScene());
        host->Step(entryFrames);
    }
    game::FinishGroup* Panel() const {
        const auto panels = engine::FindObjectsOfType<game::FinishGroup>();
        return panels.empty() ? nullptr : panels.front();
    }
    // Steps until the scene has loaded again; false after `frames` frames without.
    bool StepUntilReload(int frames) {
        const int loads = host->GetWorld().SceneLoadCount();
        for (int i = 0; i < frames; ++i) {
            host->Step();
            if (host->GetWorld().SceneLoadCount() != loads) return true;
        }
        return false;
    }
};

TEST(BotPlay, AnswersTheFinishPanel) {
    const struct {
        bool win;
        int levelAfter;  // the next-level button goes on, the restart button stays
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "won" : "lost");
        BotGame game;
        ASSERT_NE(game.Panel(), nullptr);
        game.Panel()->Show(c.win, 0);
        // About a second to look at the panel, then a press and a release on the button.
        EXPECT_TRUE(game.StepUntilReload(150));
        EXPECT_EQ(game.bot->Clicks(), 1);
        EXPECT_EQ(StorageModule::GetValue<int>(GlobalConstants::CurrentLevel, 1), c.levelAfter);
        // The reloaded level is played again from its start.
        game.host->Step(600);
        EXPECT_GT(game.bot->Shots(), 0);
    }
}

TEST(BotPlay, SteersOntoTargetsFromAFixedPress) {
    // Every aim starts off its target and is brought there by the pointer alone.
    heartstring::BotSettings settings;
    settings.pressTowardTarget = false;
    BotGame game(1, settings);
    const auto settingsPanels = game.host->GetWorld().FindObjectsOfType<game::SettingsGroup>(true);
    ASSERT_EQ(settingsPanels.size(), 1u);
    int framesOpen = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        game.host->Step();
        framesOpen += settingsPanels[0]->GetGameObject().ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(framesOpen, 0) << "the bot leaves the settings gear alone";
    EXPECT_GE(game.bot->Shots(), 4);
    EXPECT_GE(StorageModule::GetValue<int>(GlobalConstants::HeartsInLevel, 0), 20);
}

TEST(BotPlay, PinsTheSadWalkerBeforeItArrives) {
    // The second level sends a sad man down the road: left alone, he kills the archer.
    for (const bool withBot : {false, true}) {
        SCOPED_TRACE(withBot ? "with the bot" : "without a player");
        BotGame game(1, {}, 2, withBot);
        game.host->Step(60 * 30);
        const auto aims = engine::FindObjectsOfType<game::CharacterAim>();
        ASSERT_FALSE(aims.empty());
        EXPECT_EQ(aims.front()->IsDead(), !withBot);
        if (withBot) {
            EXPECT_EQ(game.Panel()->ShowCount(), 0);
        }
    }
}

// The finale's springboard and tile row, placed on the road `ahead` units in front of the
// archer, as a level ends.
void PlaceFinale(game::CharacterAim& aim, float ahead) {
    const engine::Template* finale = engine::Resources::LoadTemplate("Templates/Finale");
    ASSERT_NE(finale, nullptr);
    engine::GameObject* placed = engine::Instantiate(*finale);
    ASSERT_NE(placed, nullptr);
    glm::vec3 at = aim.GetNode().Position();
    at.y = 0.0f;
    at.z += ahead;
    placed->GetNode().SetPosition(at);
}

TEST(BotPlay, FliesAsFarAsItsTapsCarryAndGoesOn) {
    // Taps at the launch and as soon as the wings take them again: 30 hearts' three taps
    // bring the archer down some 55 units on, on the x7 tile (the springboard launches once).
    const struct { int hearts, multiplier; } cases[] = {{0, 1}, {30, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hearts);
        BotGame game(1, {}, 1, true, 1);  // placed before the archer comes down and walks
        const auto aims = engine::FindObjectsOfType<game::CharacterAim>();
        ASSERT_FALSE(aims.empty());
        game::CharacterAim& aim = *aims.front();
        game::CharacterFly* fly = aim.GetGameObject().GetComponent<game::CharacterFly>();
        ASSERT_NE(fly, nullptr);
        PlaceFinale(aim, 3.0f);
        StorageModule::SetValue<int>(GlobalConstants::HeartsInLevel, c.hearts);
        for (int i = 0; i < 600 && !fly->IsInitialized(); ++i) game.host->Step();
        ASSERT_TRUE(fly->IsInitialized()) << "the archer never reached the springboard";
        int landed = 0;
        for (int i = 0; i < 60 * 15 && !landed; ++i) {
            game.host->Step();
            for (const auto* tile : engine::FindObjectsOfType<game::HeartMulitplayer>())
                if (tile->IsLanded()) landed = tile->Multiplier();
        }
        EXPECT_EQ(landed, c.multiplier);
        EXPECT_EQ(fly->Taps(), 0);
        EXPECT_EQ(game.bot->Taps(), c.hearts / 10);
        // Couples the bot made on the way may still merge in flight and count.
        const int hearts = StorageModule::GetValue<int>(GlobalConstants::HeartsInLevel, 0);
        EXPECT_EQ(StorageModule::GetValue<int>("money", 0), hearts * c.multiplier);
        EXPECT_TRUE(game.StepUntilReload(60 * 5));
        // The panel offers the next level, and the bot takes it.
        EXPECT_EQ(StorageModule::GetValue<int>(GlobalConstants::CurrentLevel, 1), 2);
    }
}

// Where the archer is, what it holds, and the hearts, every second of a run.
std::vector<std::string> Trace(std::uint64_t seed, int seconds) {
    BotGame game(seed);
    std::vector<std::string> trace;
    for (int s = 0; s < seconds; ++s) {
        game.host->Step(60);
        const auto aims = engine::FindObjectsOfType<game::CharacterAim>();
        const float z = aims.empty() ? 0.0f : aims.front()->GetNode().Position().z;
        trace.push_back(
            std::to_string(z) + " " + std::to_string(game.bot->Shots()) + " " +
            std::to_string(StorageModule::GetValue<int>(GlobalConstants::HeartsInLevel, 0)));
    }
    return trace;
}

TEST(BotPlay, SameSeedSameGame) {
    const std::vector<std::string> first = Trace(1, 20);
    EXPECT_EQ(Trace(1, 20), first);
    EXPECT_NE(first.back().substr(first.back().rfind(' ')), " 0") << "no hearts in 20 s";
}

}  // namespace
