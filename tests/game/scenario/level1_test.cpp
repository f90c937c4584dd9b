// Whole levels played headless on the game's own scene and levels: the test aims like a
// player, moving the pointer frame by frame until the archer's aim cast lands on the
// character it wants, then releasing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>

#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/aim/rope_pair.h"
#include "game/feel/first_level_hint.h"
#include "game/level/finish_group.h"
#include "game/level/hud.h"
#include "game/look/character_look.h"
#include "game/objects/target.h"
#include "game/ui/fly_likes_panel.h"
#include "scenario_fixture.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "ui/button.h"

namespace {

using LumetraSDK::StorageModule;
using scenario::kFps;
using scenario::LevelScenario;
using scenario::Listen;

// The parameters are compared as a whole, so an extra one in the event would fail the test as
// surely as a wrong level number.
TEST_F(LevelScenario, FirstRunReportsTheStartOfLevelOne) {
    Start(1);
    const auto starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["params"], nlohmann::ordered_json({{"level_number", 1}}));
    EXPECT_NE(host->GetWorld().Find("Level1"), nullptr);
    EXPECT_EQ(game::HUD::HeartsInLevel(), 0);
}

TEST_F(LevelScenario, TwoShotsAtAManAndAWomanMergeThemIntoTenHearts) {
    Start(1);
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps)) << "the archer never landed";

    // Frame numbers, with -1 for "has not happened"; the wait and the check below test for 0 or
    // more.
    long long secondArrived = -1, merged = -1;
    std::optional<game::FlyLikesPanel::GenderMerge> kind;
    // Both listeners are in place before the first shot, so neither event can slip by unrecorded.
    Listen<game::Target*> second(game::RopePair::SecondObjectAttached,
                                 [&](game::Target*) { secondArrived = host->Frame(); });
    Listen<game::FlyLikesPanel::GenderMerge> merge(game::RopePair::PairMerged,
                                                   [&](game::FlyLikesPanel::GenderMerge gm) {
                                                       merged = host->Frame();
                                                       kind = gm;
                                                   });

    engine::GameObject* man = Character("Man");
    engine::GameObject* woman = Character("Woman");
    ASSERT_TRUE(man && woman);
    ASSERT_TRUE(ShootAt(*man)) << "the aim never found the man";
    // ShootAt returns once the pointer is released. This waits until the launch is counted and a
    // rope exists, so that the woman gets the second end of the same rope.
    ASSERT_TRUE(StepUntil([&] { return aim->LaunchNumber() == 1 && aim->CurrentRope(); }, kFps));
    host->Step(kFps / 2);  // the first end flies and pins
    ASSERT_TRUE(ShootAt(*woman)) << "the aim never found the woman";

    ASSERT_TRUE(StepUntil([&] { return merged >= 0; }, 4 * kFps)) << "the couple never merged";
    ASSERT_GE(secondArrived, 0);
    EXPECT_EQ(kind, game::FlyLikesPanel::GenderMerge::normal);
    // The frames between the two events, turned into seconds. At 60 frames a second the couple
    // must merge about 51 to 69 frames after the second end arrives.
    EXPECT_NEAR(static_cast<double>(merged - secondArrived) / kFps, 1.0, 0.15);
    EXPECT_EQ(game::HUD::HeartsInLevel(), 10);

    // One celebration, alive for about one and a half seconds.
    int alive = 0, most = 0;
    // Counts the frames on which a panel is alive, starting from the frame where the merge was
    // seen. At 60 frames a second, 1.5 s give or take 0.1 is about 84 to 96 frames. `most` would
    // catch two panels at once.
    for (int i = 0; i < 3 * kFps; ++i) {
        const int n = LivePanels();
        most = std::max(most, n);
        if (n > 0) ++alive;
        host->Step(1);
    }
    EXPECT_EQ(most, 1);
    EXPECT_NEAR(static_cast<double>(alive) / kFps, 1.5, 0.1);
    EXPECT_EQ(panel->ShowCount(), 0);  // still playing
}

// The rope drags the pinned man to the woman as a ragdoll: his blob shadow goes with his
// body, never staying on the road where he stood.
TEST_F(LevelScenario, ACharacterDraggedByTheRopeTakesItsShadowAlong) {
    Start(1);
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
    engine::GameObject* man = Character("Man");
    engine::GameObject* woman = Character("Woman");
    ASSERT_TRUE(man && woman);
    const auto* look = man->GetComponent<look::CharacterLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->Shadow(), nullptr);
    // This node's position is taken as the place of the body throughout the test.
    engine::Node* pelvis = man->GetNode().Find("spine");
    ASSERT_NE(pelvis, nullptr);
    // A copy, so it keeps the starting point while the body is dragged away.
    const glm::vec3 stood = pelvis->Position();

    ASSERT_TRUE(ShootAt(*man));
    ASSERT_TRUE(StepUntil([&] { return aim->LaunchNumber() == 1 && aim->CurrentRope(); }, kFps));
    host->Step(kFps / 2);
    ASSERT_TRUE(ShootAt(*woman));
    bool merged = false;
    Listen<game::FlyLikesPanel::GenderMerge> merge(
        game::RopePair::PairMerged, [&](game::FlyLikesPanel::GenderMerge) { merged = true; });
    float farthest = 0.0f;
    // Ends at the merge, or after four seconds if none comes; the check of `merged` below tells
    // the two apart.
    for (int i = 0; i < 4 * kFps && !merged; ++i) {
        host->Step(1);
        const glm::vec3 body = pelvis->Position();
        const glm::vec3 shadow = look->Shadow()->GetNode().Position();
        // Only x and z are compared, as the body may be lifted while the shadow stays beneath it.
        // The check runs on every frame, so a shadow that lags and catches up later still fails.
        ASSERT_LT(glm::length(glm::vec2(shadow.x - body.x, shadow.z - body.z)), 0.05f)
            << "frame " << i << ": the shadow is not under the body";
        // Without this the test would also pass for a man who never moved, whose shadow is under
        // him anyway.
        farthest = std::max(farthest, glm::length(glm::vec2(body.x - stood.x, body.z - stood.z)));
    }
    EXPECT_TRUE(merged);
    EXPECT_GT(farthest, 1.0f) << "the rope never dragged the man away";
}

// A newcomer sees the hand until two shots have gone, and never again after that.
TEST_F(LevelScenario, TheFirstLevelsHintGoesAfterTwoShotsForGood) {
    Start(1);
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
    host->Step(2);
    auto* hint = host->GetWorld().FindObjectsOfType<feel::FirstLevelHint>().at(0);
    EXPECT_TRUE(hint->Showing());
    engine::GameObject* man = Character("Man");
    engine::GameObject* woman = Character("Woman");
    ASSERT_TRUE(man && woman);
    ASSERT_TRUE(ShootAt(*man));
    EXPECT_FALSE(hint->Showing()) << "not over the aim";
    // The hint stays hidden until the aim is over; the extra frame after this wait lets it notice.
    ASSERT_TRUE(StepUntil([&] { return !aim->IsAiming(); }, 3 * kFps));
    host->Step(1);
    EXPECT_TRUE(hint->Showing()) << "one shot is not enough to have learnt it";
    ASSERT_TRUE(ShootAt(*woman));
    ASSERT_TRUE(StepUntil([&] { return !aim->IsAiming(); }, 3 * kFps));
    host->Step(1);
    EXPECT_FALSE(hint->Showing());
    // The lesson is kept in storage, which is how it outlasts the scene load below.
    EXPECT_EQ(StorageModule::GetValue<int>(feel::FirstLevelHint::kLearntKey, 0), 1);

    // The same host loads the scene again, so stored values carry over while the scene's objects
    // are new. That is why the archer and the hint are looked up afresh below, and not through the
    // earlier pointers.
    ASSERT_TRUE(host->LoadScene("Scenes/Level"));  // the first level again
    ASSERT_TRUE(StepUntil(
        [&] { return host->GetWorld().FindObjectsOfType<game::CharacterAim>().at(0)->IsSpawned(); },
        5 * kFps));
    host->Step(2);
    EXPECT_FALSE(host->GetWorld().FindObjectsOfType<feel::FirstLevelHint>().at(0)->Showing());
}

TEST_F(LevelScenario, PastTheHandMadeLevelsTheGeneratedLevelIsPopulated) {
    // The number just past the last hand-made level, so the test keeps its meaning when levels are
    // added.
    const int first = scenario::HandMadeLevels() + 1;
    Start(first);
    engine::GameObject* generated = host->GetWorld().Find("GeneratedLevel");
    ASSERT_NE(generated, nullptr);
    engine::Node* characters = generated->GetNode().Find("Characters");
    ASSERT_NE(characters, nullptr);
    EXPECT_GE(characters->ChildCount(), 6);
    // Each direct child must carry the Target itself; one deeper down would not count.
    for (engine::Node* c : characters->Children())
        EXPECT_NE(c->Owner().GetComponent<game::Target>(), nullptr);
    EXPECT_EQ(Events("level_start").at(0)["params"]["level_number"], first);
    // The archer starts where the scene puts it and walks the generated level.
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
    host->Step(kFps);
    EXPECT_GT(aim->GetNode().Position().z, 3.0f);
}

// Level 2 puts a sad man in the archer's path; nobody shoots him.
TEST_F(LevelScenario, ASadCharacterWalkingIntoTheArcherLosesTheLevelAndRestartReplaysIt) {
    Start(2);
    // Taken right after Start, as the event's time is checked against the frames since then.
    const long long startFrame = host->Frame();
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
    // Read as soon as he lands, since progress is measured from this spot and he starts walking
    // on.
    const float landedZ = aim->GetNode().Position().z;
    // Gives the level hearts to lose: the money must still be 0 after the defeat, and the hearts
    // back at 0 after the restart.
    StorageModule::SetValue<int>("heartstmp", 20);  // as if two couples had merged

    ASSERT_TRUE(StepUntil([&] { return panel->ShowCount() > 0; }, 30 * kFps))
        << "the archer never died";
    const long long deathFrame = host->Frame();
    const float deathZ = aim->GetNode().Position().z;
    EXPECT_TRUE(aim->IsDead());
    // One more second, so that a panel shown a second time would be counted.
    host->Step(kFps);
    EXPECT_EQ(panel->ShowCount(), 1);  // once
    EXPECT_TRUE(PageShown("Lose"));
    EXPECT_FALSE(PageShown("Win"));
    EXPECT_EQ(StorageModule::GetValue<int>("money", 0), 0);

    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    const auto& params = finishes[0]["params"];
    EXPECT_EQ(params["level_number"], 2);
    EXPECT_EQ(params["result"], "lose");
    // Seconds since the scene started, and the share of the way from the landing spot to
    // the level's finish point (20 + 200 along z).
    const double seconds = static_cast<double>(deathFrame - startFrame) / kFps;
    // The event gives whole seconds, rounded down: a death at 9.7 s should report 9, and 8 to 10
    // is accepted.
    EXPECT_NEAR(params["time"].get<double>(), std::floor(seconds), 1.0);
    // For example, landing at z = 4 and dying at z = 58 gives 54 / 216 = 0.25.
    const double expected = (deathZ - landedZ) / (220.0 - landedZ);
    EXPECT_GT(params["progress"].get<double>(), 0.0);
    EXPECT_NEAR(params["progress"].get<double>(), expected, 0.03);

    // Restart: the same level again, with its hearts back at zero.
    engine::Node* restart = panel->GetNode().Find("Lose/Restart Button");
    ASSERT_NE(restart, nullptr);
    ASSERT_TRUE(restart->Owner().GetComponent<engine::Button>()->Click());
    // Read after the click and before the next step, so the reload has to take place in the
    // stepped frames, and exactly once.
    const int loads = host->GetWorld().SceneLoadCount();
    host->Step(2);
    EXPECT_EQ(host->GetWorld().SceneLoadCount(), loads + 1);
    EXPECT_EQ(game::HUD::HeartsInLevel(), 0);
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 2);
    EXPECT_NE(host->GetWorld().Find("Level2"), nullptr);
    const auto starts = Events("level_start");
    // The restart reports a start of its own, again for level 2.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]["params"]["level_number"], 2);
}

}  // namespace

// A copy of the game's resources with one hand-made level damaged: a character's gender
// written as a word. Playing that level names the file and the field at fault and plays
// the generated level instead.
TEST(DamagedLevel, ABrokenFieldGivesTheClearErrorAndTheGeneratedLevel) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "heartstring_damaged_level";
    // Clears what an earlier run may have left, since a failed ASSERT returns before the removal
    // at the end.
    fs::remove_all(root);
    fs::create_directories(root);
    // The damage is done to a copy, so the resources other tests load stay as they are.
    fs::copy(engine::Resources::DefaultRoot(), root / "res", fs::copy_options::recursive);
    const fs::path file = root / "res" / "Level2.json";
    std::string text;
    {
        // The inner block closes the file before it is written again below.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Must match the file's text to the letter, spacing included. Only the first match is changed,
    // and the check below stops the test if there is none.
    const std::string field = "\"_gender\": 0";
    const auto at = text.find(field);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, field.size(), "\"_gender\": \"man\"");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the host reads it.
    std::ofstream(file) << text;

    // Opened before the host, so it also catches messages logged while the resources load, and it
    // outlives the host for the checks below.
    engine::LogCapture log;
    {
        heartstring::HostSettings settings;
        settings.resourceRoot = (root / "res").string();
        settings.saveDir = (root / "save").string();
        fs::create_directories(root / "save");
        heartstring::HeadlessHost host(settings);
        ASSERT_TRUE(host.LoadFirstScene());
        // Set before the first step, so that this step already plays level 2.
        StorageModule::SetValue<int>("current_level", 2);
        host.Step(1);
        engine::GameObject* generated = host.GetWorld().Find("GeneratedLevel");
        ASSERT_NE(generated, nullptr);
        EXPECT_TRUE(generated->ActiveInHierarchy());
        EXPECT_EQ(host.GetWorld().Find("Level2"), nullptr);
    }
    // Exactly one such message: the fallback is reported, and not repeated.
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "LevelController: no level template 'Level2'; playing the generated level"),
              1);
    bool named = false;
    // File and field must appear in the same error entry; two errors naming one each would not do.
    for (const engine::LogEntry& e : log.Entries())
        named = named || (e.level == engine::LogLevel::Error &&
                          e.message.find("Level2") != std::string::npos &&
                          e.message.find("_gender") != std::string::npos);
    EXPECT_TRUE(named) << "no error names the file and the field";
    fs::remove_all(root);
}
