// The flight finale: taps from the level's hearts, the flap's velocity rule, the tap block,
// and the small scene behaviours that come with the level's end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "base/log.h"
#include "camera/camera_director.h"
#include "game/aim/character_fly.h"
#include "game/objects/heart_generator.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/trampline.h"
#include "loop/time.h"
#include "physics/rigid_body.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "ui/screen_text.h"

namespace {

// CharacterFly is authored disabled and the body kinematic, so nothing moves until a test calls
// Launch. The refs point at ids: the flight drives the body on its own object (1), writes to Taps
// (2) and reaches the Director (3) through _cb. Circle has no position, so its clones lie round
// the world origin.
constexpr const char* kScene = R"({"format": 1, "objects": [
  {"name": "StorageModule", "components": [{"type": "StorageModule", "fields": {"_dontDestroyOnLoad": true}}]},
  {"id": 3, "name": "Director", "components": [{"type": "CameraDirector"}]},
  {"id": 2, "name": "Taps", "components": [{"type": "UiRect"}, {"type": "ScreenText"}]},
  {"id": 1, "name": "Player", "position": [0, 20, 0], "components": [
    {"type": "RigidBody", "fields": {"_isKinematic": true}},
    {"type": "BoxCollider"},
    {"type": "CharacterFly", "enabled": false,
     "fields": {"_rigidbody": {"ref": 1}, "_taps": {"ref": 2}, "_cb": {"ref": 3}}}]},
  {"id": 4, "name": "Circle", "components": [
    {"type": "CircleTest", "fields": {"_cube": {"template": "Cube"}, "numObjects": 4, "radius": 2}}]}
]})";

// A springboard under an archer that has just landed, and two tiles meeting under a flying
// archer right above their seam.
constexpr const char* kFinishScene = R"({"format": 1, "objects": [
  {"name": "StorageModule", "components": [{"type": "StorageModule", "fields": {"_dontDestroyOnLoad": true}}]},
  {"id": 1, "name": "Walker", "layer": 8, "components": [
    {"type": "RigidBody", "fields": {"_isKinematic": true, "_useGravity": false}},
    {"type": "CapsuleCollider", "fields": {"_radius": 0.3, "_height": 1.8, "_center": [0, 0.9, 0]}},
    {"type": "CharacterAim", "fields": {"_characterFly": {"ref": 1}}},
    {"type": "CharacterFly", "enabled": false, "fields": {"_rigidbody": {"ref": 1}}}]},
  {"name": "Springboard", "components": [
    {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [3, 1.2, 2.4], "_center": [0, 0.6, 0]}},
    {"type": "Trampline"}]},
  {"name": "Tile x3", "position": [40, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"_size": [7.5, 0.3, 16], "_center": [0, 0.15, 0]}},
    {"type": "HeartMulitplayer", "fields": {"_multiplayer": 3}}]},
  {"name": "Tile x5", "position": [40, 0, 16], "components": [
    {"type": "BoxCollider", "fields": {"_size": [7.5, 0.3, 16], "_center": [0, 0.15, 0]}},
    {"type": "HeartMulitplayer", "fields": {"_multiplayer": 5}}]},
  {"id": 2, "name": "Flyer", "position": [40, 1.5, 8], "components": [
    {"type": "RigidBody"},
    {"type": "CapsuleCollider", "fields": {"_radius": 0.3, "_height": 1.8, "_center": [0, 0.9, 0]}},
    {"type": "CharacterFly", "fields": {"_rigidbody": {"ref": 2}}}]}
]})";

class FinaleTest : public ::testing::Test {
  protected:
    // Each test gets a directory named after it, emptied first so that files left by a broken-off
    // run cannot leak in. The scene and template files must exist before LoadScene looks for them.
    // A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               (std::string("heartstring_finale_") + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res");
        std::ofstream(root / "res" / "Finale.json") << kScene;
        std::ofstream(root / "res" / "Finish.json") << kFinishScene;
        std::ofstream(root / "res" / "Cube.json")
            << R"({"format": 1, "objects": [{"name": "Cube"}]})";
        heartstring::HostSettings settings;
        settings.resourceRoot = (root / "res").string();
        settings.saveDir = (root / "save").string();
        host = std::make_unique<heartstring::HeadlessHost>(settings);
        ASSERT_TRUE(host->LoadScene("Finale"));
    }
    void TearDown() override {
        // The host goes first because its save directory lies under root; removing the tree while
        // it still lives could meet files in use or written late.
        host.reset();
        std::filesystem::remove_all(root);
    }

    // The lookup is unchecked, so it works only while kScene is loaded. kFinishScene has no
    // "Player", and the test that loads it finds its objects by name itself.
    game::CharacterFly& Fly() {
        return *host->GetWorld().Find("Player")->GetComponent<game::CharacterFly>();
    }
    engine::RigidBody& Body() {
        return *host->GetWorld().Find("Player")->GetComponent<engine::RigidBody>();
    }
    std::string TapsText() {
        return host->GetWorld().Find("Taps")->GetComponent<engine::ScreenText>()->Text();
    }
    /// Hands over as the aiming behaviour does: enable, then Init.
    void Launch(int hearts) {
        // The hearts must be stored before the flight is enabled and initialised, because that is
        // when they are turned into taps.
        LumetraSDK::StorageModule::SetValue<int>("heartstmp", hearts);
        Fly().SetEnabled(true);
        Fly().Init();
    }
    void PointerAt(bool down) {
        // The state is set for the coming frame and then that frame is run, so one call is one
        // frame. Two calls with true in a row are a held press; a new press needs a call with
        // false between them.
        host->Pointer().At(host->Frame() + 1, down, {360, 640});
        host->Step();
    }

    engine::LogCapture log;
    std::filesystem::path root;
    std::unique_ptr<heartstring::HeadlessHost> host;
};

TEST_F(FinaleTest, TapsAreOnePerTenHeartsOfTheLevel) {
    struct Case {
        int hearts, taps;
        const char* text;
    };
    // Whole tens count and the rest is dropped: 25 hearts give 2 taps, 9 give none. All cases
    // launch the same Player without a reload, so each launch has to replace the old count: 30
    // after 25 gives 3, not 5.
    for (Case c :
         {Case{0, 0, "0TAPS"}, Case{9, 0, "0TAPS"}, Case{25, 2, "2TAPS"}, Case{30, 3, "3TAPS"}}) {
        SCOPED_TRACE(c.hearts);
        Launch(c.hearts);
        EXPECT_EQ(Fly().Taps(), c.taps);
        EXPECT_EQ(TapsText(), c.text);
    }
}

TEST_F(FinaleTest, LaunchFreesTheBodyAndMovesTheDirectorToTheFixedStep) {
    Launch(10);
    EXPECT_FALSE(Body().IsKinematic());
    EXPECT_TRUE(Body().UseGravity());
    // Launch runs no frame, so this is the launch velocity itself, before gravity has taken
    // anything from it.
    const glm::vec3 v = Body().Velocity();
    EXPECT_NEAR(v.y, 10.0f, 1e-4f);
    EXPECT_NEAR(v.z, 2.0f, 1e-4f);
    EXPECT_TRUE(host->GetWorld()
                    .Find("Director")
                    ->GetComponent<engine::CameraDirector>()
                    ->UpdatesInFixedStep());
}

TEST_F(FinaleTest, FlapTakesForwardSpeedFromVerticalSpeedThenAddsItsBoost) {
    Launch(0);
    struct Case {
        float vy;
        glm::vec3 before;  // set by the flap itself, before its boost lands
    };
    // The expected values fit a forward speed equal to the vertical speed held between 2 and 6: -8
    // gives 2, 3 gives 3, 12 gives 6. The vertical speed is kept when falling and cut to 10 when
    // rising faster. The sideways 1.5 and the old forward 0.5 are dropped.
    for (Case c : {Case{-8.0f, {0, -8, 2}}, Case{3.0f, {0, 3, 3}}, Case{12.0f, {0, 10, 6}}}) {
        SCOPED_TRACE(c.vy);
        Body().SetVelocity({1.5f, c.vy, 0.5f});
        Fly().ApplyWingsForce();
        const glm::vec3 v = Body().Velocity();
        EXPECT_NEAR(v.x, c.before.x, 1e-4f);
        EXPECT_NEAR(v.y, c.before.y, 1e-4f);
        EXPECT_NEAR(v.z, c.before.z, 1e-4f);
        host->Step();  // the boost of (0, 10, 4) lands in the next physics step, with gravity
        const float dt = engine::Time::FixedDeltaTime();
        // This counts on exactly one physics step per frame. With a fixed step of 0.02 s, say, the
        // first case gives -8 + 10 - 0.196 = 1.804, and a second step of gravity would already
        // fall outside the tolerance.
        EXPECT_NEAR(Body().Velocity().y, c.before.y + 10.0f - 9.81f * dt, 0.05f);
        EXPECT_NEAR(Body().Velocity().z, c.before.z + 4.0f, 0.05f);
    }
}

TEST_F(FinaleTest, SecondPressWithinTheBlockIsRefusedAndAHeldPressTapsOnce) {
    Launch(30);
    PointerAt(true);  // the first tap works at once
    EXPECT_EQ(Fly().Taps(), 2);
    for (int i = 0; i < 10; ++i) PointerAt(true);  // held: still one tap
    EXPECT_EQ(Fly().Taps(), 2);
    PointerAt(false);
    host->Step(30);   // 0.7 s after the tap
    PointerAt(true);  // refused: uses no tap
    EXPECT_EQ(Fly().Taps(), 2);
    PointerAt(false);
    // At 60 frames a second the new press comes 104 frames, or 1.73 s, after the first tap, but
    // only 62 frames, about 1.03 s, after the refused one. It can work only because a refused
    // press does not start the wait again.
    host->Step(60);  // past 1.5 s
    PointerAt(true);
    EXPECT_EQ(Fly().Taps(), 1);
    PointerAt(false);
    PointerAt(true);  // the block has gathered its 1.5 s: every new press taps at once
    EXPECT_EQ(Fly().Taps(), 0);
    EXPECT_EQ(TapsText(), "0TAPS");
    PointerAt(false);
    PointerAt(true);  // none left
    // With no taps left a press is ignored, so the count stays at 0 and never turns negative.
    EXPECT_EQ(Fly().Taps(), 0);
}

TEST_F(FinaleTest, CircleTestPlacesItsClonesRoundTheOrigin) {
    host->Step();  // starts run before the first update
    engine::GameObject* circle = host->GetWorld().Find("Circle");
    ASSERT_EQ(circle->GetNode().ChildCount(), 4);
    // Clone i stands at (2 sin 90i, 2 cos 90i, 0) in degrees: the first at the top, then a quarter
    // turn clockwise for each of the others.
    const glm::vec3 expected[] = {{0, 2, 0}, {2, 0, 0}, {0, -2, 0}, {-2, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = circle->GetNode().Child(i)->Position();
        EXPECT_NEAR(p.x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(p.z, expected[i].z, 1e-4f) << i;
    }
}

TEST_F(FinaleTest, TheCommittedTileRowHoldsTheOddMultipliersEightUnitsPerStep) {
    // The game's own row, as the tile-row tool wrote it.
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    const engine::Template* row = engine::Resources::LoadTemplate("Templates/MultiplierRow");
    ASSERT_NE(row, nullptr);
    const engine::Node& node = row->Root()->GetNode();
    // This ties the stored row to the constant in the code: changing kTileCount without writing
    // the row again fails here.
    ASSERT_EQ(node.ChildCount(), game::HeartGenerator::kTileCount);
    for (int i = 0; i < node.ChildCount(); ++i) {
        const int m = 2 * i + 1;
        const auto* tile = node.Child(i)->Owner().GetComponent<game::HeartMulitplayer>();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->Multiplier(), m);
        // Multipliers 1, 3 and 5 belong at z -8, 8 and 24. Neighbours differ by two in multiplier,
        // so they lie 16 apart.
        EXPECT_NEAR(node.Child(i)->LocalPosition().z, -8.0f + 8.0f * (m - 1), 1e-4f);
    }
}

TEST_F(FinaleTest, TheSpringboardLaunchesOnceAndASeamLandingCountsOnce) {
    ASSERT_TRUE(host->LoadScene("Finish"));
    LumetraSDK::StorageModule::SetValue<int>("heartstmp", 10);
    std::vector<int> landed;
    engine::GameObject* listener = engine::GameObject::Create("Listener");
    game::HeartMulitplayer::Landed.Add(*listener, [&](int hearts) { landed.push_back(hearts); });
    // The x3 tile spans z -8 to 8 and the x5 tile 8 to 24, so the flyer at z 8 falls exactly on
    // their shared edge. Both tops are at 0.3, which leaves it 1.2 to fall from 1.5.
    host->Step(90);  // the flyer comes down across the seam; the walker bounces off the springboard

    auto* springboard = host->GetWorld().Find("Springboard")->GetComponent<game::Trampline>();
    EXPECT_EQ(springboard->Launches(), 1);
    EXPECT_TRUE(
        host->GetWorld().Find("Walker")->GetComponent<game::CharacterFly>()->IsInitialized());

    // 10 stored hearts times 3 make 30. Had the second tile counted as well, the list would also
    // hold 50.
    EXPECT_EQ(landed, std::vector<int>{30}) << "the first tile touched, once";
    // A landing ends the flight by switching its component off.
    EXPECT_FALSE(host->GetWorld().Find("Flyer")->GetComponent<game::CharacterFly>()->Enabled());
}

}  // namespace
