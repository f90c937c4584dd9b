// The end of a level on the game's own scene and levels: the springboard at the finish, the
// flight over the row of multiplier tiles, the landing that wins the level, and the finish
// panel's way on to the next level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/level/finish_group.h"
#include "game/level/hud.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/prop.h"
#include "game/objects/trampline.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "rope/rope_body.h"
#include "scenario_fixture.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "ui/button.h"
#include "ui/screen_text.h"

namespace {

using LumetraSDK::StorageModule;
using scenario::kFps;
using scenario::Listen;

// Tiles are 16 units long, the first one starting 2 units past the springboard's middle,
// just past its end.
constexpr float kTileLength = 16.0f;
constexpr float kFirstTileStart = 2.0f;

class FinaleScenario : public scenario::LevelScenario {
  protected:
    /// The running level's tile of `multiplier`, or null.
    game::HeartMulitplayer* Tile(int multiplier) {
        for (game::HeartMulitplayer* tile :
             host->GetWorld().FindObjectsOfType<game::HeartMulitplayer>())
            if (tile->Multiplier() == multiplier) return tile;
        return nullptr;
    }
    game::Trampline* Springboard() {
        const auto boards = host->GetWorld().FindObjectsOfType<game::Trampline>();
        return boards.size() == 1 ? boards[0] : nullptr;
    }
    engine::RigidBody& Body() { return *aim->GetGameObject().GetComponent<engine::RigidBody>(); }
    game::CharacterFly& Fly() { return *aim->GetGameObject().GetComponent<game::CharacterFly>(); }
    /// The scene's finish mark, which the level has moved onto its own.
    glm::vec3 FinishPoint() { return host->GetWorld().Find("FinishPoint")->GetNode().Position(); }
    std::string HeartsText() {
        return panel->GetNode()
            .Find("Win/Hearts Text")
            ->Owner()
            .GetComponent<engine::ScreenText>()
            ->Text();
    }
    /// Hands the archer over to the flight as the springboard does, then drops it from
    /// 3 units above the middle of the tile of `multiplier`.
    void DropOnto(int multiplier) {
        game::HeartMulitplayer* tile = Tile(multiplier);
        ASSERT_NE(tile, nullptr) << "no x" << multiplier << " tile";
        aim->ActivateFly();
        ASSERT_TRUE(Fly().Enabled());
        Body().SetVelocity(glm::vec3(0.0f));
        Body().MovePosition(tile->GetNode().Position() + glm::vec3(0.0f, 3.0f, 0.0f));
    }
    bool Won() { return panel->ShowCount() > 0; }
    /// Puts the archer a few steps before the level's finish, the sad walkers, closed gates
    /// and lava pools out of the way first: the jump there would sweep the archer through them.
    void WalkUpToTheFinish() {
        for (game::AnimationToRagdoll* c :
             host->GetWorld().FindObjectsOfType<game::AnimationToRagdoll>())
            if (c->GetMood() == game::Mood::sad) engine::Destroy(&c->GetGameObject());
        for (engine::Collider* c : host->GetWorld().FindObjectsOfType<engine::Collider>())
            if (c->CompareTag("gate")) engine::Destroy(&c->GetGameObject());
        host->Step(1);
        engine::Node& archer = aim->GetNode();
        archer.SetPosition({0.0f, archer.Position().y, FinishPoint().z - 6.0f});
    }
};

TEST_F(FinaleScenario, LandingOnTheFiveTileWinsFiveTimesTheLevelsHearts) {
    Start(1);
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
    StorageModule::SetValue<int>("money", 40);
    StorageModule::SetValue<int>("heartstmp", 30);  // three couples merged
    std::vector<int> landed;
    Listen<int> listen(game::HeartMulitplayer::Landed,
                       [&](int hearts) { landed.push_back(hearts); });

    DropOnto(5);
    ASSERT_TRUE(StepUntil([&] { return Won(); }, 3 * kFps)) << "the archer never landed";
    host->Step(kFps);  // it stays on the tile and the win is not counted again
    EXPECT_EQ(landed, std::vector<int>{150});
    EXPECT_EQ(panel->ShowCount(), 1);
    EXPECT_TRUE(PageShown("Win"));
    EXPECT_FALSE(PageShown("Lose"));
    EXPECT_EQ(HeartsText(), "+150");
    EXPECT_EQ(StorageModule::GetValue<int>("money", 0), 190);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_FALSE(Fly().Enabled());
    EXPECT_NEAR(aim->GetNode().Position().z, Tile(5)->GetNode().Position().z, 0.5f);

    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["params"]["level_number"], 1);
    EXPECT_EQ(finishes[0]["params"]["result"], "win");
    EXPECT_EQ(finishes[0]["params"]["progress"], 1.0);
}

// Nobody plays: the archer walks the whole first level, which takes longer than a minute,
// and the springboard throws it onto the first tile.
TEST_F(FinaleScenario, WalkingTheFirstLevelToItsEndLaunchesTheArcherOntoTheFirstTile) {
    Start(1);
    const long long startFrame = host->Frame();
    game::Trampline* board = Springboard();
    ASSERT_NE(board, nullptr);
    const glm::vec3 finish = FinishPoint();
    EXPECT_NEAR(glm::length(board->GetNode().Position() - finish), 0.0f, 1e-3f)
        << "the springboard stands on the level's finish";
    std::vector<int> landed;
    Listen<int> listen(game::HeartMulitplayer::Landed,
                       [&](int hearts) { landed.push_back(hearts); });

    float top = 0.0f;
    long long launchFrame = -1;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (launchFrame < 0 && board->Launches() > 0) launchFrame = host->Frame();
            top = std::max(top, aim->GetNode().Position().y);
            return Won();
        },
        90 * kFps))
        << "the level never ended; the archer is at z " << aim->GetNode().Position().z;

    EXPECT_EQ(board->Launches(), 1);
    EXPECT_GT(static_cast<double>(launchFrame - startFrame) / kFps, 65.0)
        << "the first level is over in less than a minute";
    EXPECT_GT(top, 4.0f) << "the archer never flew";
    const float past = aim->GetNode().Position().z - finish.z;
    EXPECT_GT(past, kFirstTileStart);
    EXPECT_LT(past, kFirstTileStart + kTileLength) << "landed past the first tile";
    EXPECT_EQ(landed, std::vector<int>{0});
    EXPECT_EQ(HeartsText(), "+0");
    EXPECT_TRUE(PageShown("Win"));
    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["params"]["result"], "win");
    EXPECT_EQ(finishes[0]["params"]["progress"], 1.0);
}

// Every level ends the same way: put a few steps before its finish, the archer meets the
// springboard there and comes down on the first tile.
TEST_F(FinaleScenario, EveryLevelEndsWithTheSpringboardAndTheTileRow) {
    for (int level : {1, 2, 3, scenario::HandMadeLevels(), scenario::HandMadeLevels() + 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        host.reset();
        std::filesystem::remove_all(saveDir);
        Start(level, 1);
        ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
        game::Trampline* board = Springboard();
        ASSERT_NE(board, nullptr);
        const glm::vec3 finish = FinishPoint();
        EXPECT_NEAR(glm::length(board->GetNode().Position() - finish), 0.0f, 1e-3f);
        for (int m : {1, 3, 5, 99}) {
            game::HeartMulitplayer* tile = Tile(m);
            ASSERT_NE(tile, nullptr) << "no x" << m << " tile";
            const float start = tile->GetNode().Position().z - kTileLength / 2 - finish.z;
            EXPECT_NEAR(start, kFirstTileStart + kTileLength * ((m - 1) / 2), 1e-3f) << "x" << m;
        }

        WalkUpToTheFinish();
        engine::Node& archer = aim->GetNode();
        ASSERT_TRUE(StepUntil([&] { return Won(); }, 8 * kFps)) << "no landing";
        EXPECT_EQ(board->Launches(), 1);
        const float past = archer.Position().z - finish.z;
        EXPECT_GT(past, kFirstTileStart);
        EXPECT_LT(past, kFirstTileStart + kTileLength);
        EXPECT_TRUE(PageShown("Win"));
    }
}

// A player who flaps each time the wings are free again and the arc has turned down goes a
// tile further for every two flaps after the launch.
TEST_F(FinaleScenario, FlapsCarryTheArcherOntoLaterTiles) {
    struct Case {
        int hearts, multiplier;
    };
    for (Case c : {Case{10, 1}, Case{20, 3}, Case{40, 5}, Case{60, 7}}) {
        SCOPED_TRACE(c.hearts);
        host.reset();
        std::filesystem::remove_all(saveDir);
        Start(1, 1);
        ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
        StorageModule::SetValue<int>("heartstmp", c.hearts);
        std::vector<int> landed;
        Listen<int> listen(game::HeartMulitplayer::Landed,
                           [&](int hearts) { landed.push_back(hearts); });
        WalkUpToTheFinish();

        const glm::vec2 centre{360.0f, 640.0f};
        bool down = false;
        for (int i = 0; i < 20 * kFps && !Won(); ++i) {
            const bool flap = !down && Fly().Enabled() && Fly().Taps() > 0 && Fly().CanTap() &&
                              Body().Velocity().y <= 0.0f;
            if (flap || down) host->Pointer().At(host->Frame() + 1, flap, centre);
            down = flap;
            host->Step(1);
        }
        ASSERT_TRUE(Won()) << "no landing";
        EXPECT_EQ(Fly().Taps(), 0) << "flaps left over";
        EXPECT_EQ(landed, std::vector<int>{c.hearts * c.multiplier});
    }
}

// After a win the next-level button moves "current_level" on by one and loads it: the
// second hand-made level after the first, the generated level after the last hand-made one.
TEST_F(FinaleScenario, TheNextLevelButtonAfterAWinLoadsTheNextLevel) {
    struct Case {
        int from;
        const char* builtLevel;  // the object that holds the next level once it is built
    };
    for (Case c : {Case{1, "Level2"}, Case{scenario::HandMadeLevels(), "GeneratedLevel"}}) {
        SCOPED_TRACE(c.from);
        host.reset();
        std::filesystem::remove_all(saveDir);
        Start(c.from, 1);
        ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
        StorageModule::SetValue<int>("heartstmp", 20);
        DropOnto(3);
        ASSERT_TRUE(StepUntil([&] { return Won(); }, 3 * kFps));
        EXPECT_EQ(StorageModule::GetValue<int>("money", 0), 60);

        engine::Node* next = panel->GetNode().Find("Win/Next Button");
        ASSERT_NE(next, nullptr);
        const int loads = host->GetWorld().SceneLoadCount();
        ASSERT_TRUE(next->Owner().GetComponent<engine::Button>()->Click());
        host->Step(2);
        EXPECT_EQ(host->GetWorld().SceneLoadCount(), loads + 1);
        EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), c.from + 1);
        engine::GameObject* built = host->GetWorld().Find(c.builtLevel);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(built->ActiveInHierarchy());
        EXPECT_EQ(game::HUD::HeartsInLevel(), 0);
        EXPECT_EQ(StorageModule::GetValue<int>("money", 0), 60) << "the bank survives the load";
        const auto starts = Events("level_start");
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[1]["params"]["level_number"], c.from + 1);
    }
}

// The props of the levels stand on the ground as loose bodies that ropes cannot move until
// one pins them.
TEST_F(FinaleScenario, PropsRestOnTheGroundUntilARopeFreesThem) {
    for (int level : {2, 3, scenario::HandMadeLevels() + 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        host.reset();
        std::filesystem::remove_all(saveDir);
        Start(level, 1);
        host->Step(2 * kFps);  // time to settle
        const auto props = host->GetWorld().FindObjectsOfType<game::Prop>();
        EXPECT_GE(props.size(), 3u);
        for (game::Prop* prop : props) {
            SCOPED_TRACE(prop->GetGameObject().Path());
            const auto* body = prop->GetGameObject().GetComponent<engine::RigidBody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FALSE(body->IsKinematic());
            EXPECT_NEAR(prop->GetNode().Position().y, 0.0f, 0.1f) << "not on the ground";
            ASSERT_NE(prop->RopeBody(), nullptr);
            EXPECT_TRUE(prop->RopeBody()->KinematicForParticles());
            EXPECT_FALSE(engine::RopesMoveBody(*body));
            prop->EnableColliders();
            EXPECT_TRUE(engine::RopesMoveBody(*body));
        }
    }
}

}  // namespace
