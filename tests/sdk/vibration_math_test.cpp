/*
 * Checks the vibration switch, the math helpers and a screenshot component that removes itself.
 * The vibration and screenshot tests run in a headless game, with haptic calls caught by a
 * recording backend, while the math tests need no game. Tests that compare random draws seed the
 * shared generator, so the same sequence can be produced twice. The vibration switch is read from
 * storage at first use and then remembered beyond a restart of the game, so a test has to reset it
 * to see the stored value again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/random.h"
#include "device/haptics.h"
#include "scene/world.h"
#include "sdk/math_helpers.h"
#include "sdk/screenshot_taker.h"
#include "sdk/storage_module.h"
#include "sdk/vibration_module.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using engine::HapticKind;
using engine::LogLevel;
using LumetraSDK::MathHelpers;
using LumetraSDK::StorageModule;
using LumetraSDK::VibrationModule;

// Keeps every call in order together with its fallback flag, so a test can tell a swallowed call
// from one that was played.
class RecordingBackend : public engine::HapticsBackend {
  public:
    void Play(HapticKind kind, bool fallback) override { played.push_back({kind, fallback}); }
    std::vector<std::pair<HapticKind, bool>> played;
};

class VibrationModuleTest : public SdkTest {
  protected:
    void SetUp() override {
        SdkTest::SetUp();
        engine::Haptics::SetBackend(backend);
    }
    // The backend is shared by the whole process, so this test's recorder is taken out before the
    // game is torn down.
    void TearDown() override {
        engine::Haptics::SetBackend(nullptr);
        SdkTest::TearDown();
    }
    // The test keeps its own share of the recorder, so it can read the calls after handing it to
    // Haptics.
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

TEST_F(VibrationModuleTest, TheSwitchGatesHapticsAndIsStoredAcrossRuns) {
    Load("Level");
    VibrationModule::Haptic(HapticKind::MediumImpact);
    EXPECT_EQ(backend->played,
              (std::vector<std::pair<HapticKind, bool>>{{HapticKind::MediumImpact, false}}));

    VibrationModule::SetVibrationEnabled(false);
    EXPECT_FALSE(StorageModule::GetValue("VibroEnabled", true));
    VibrationModule::Haptic(HapticKind::Success);
    // Still only the earlier MediumImpact: with the switch off, the call never reaches the
    // backend.
    EXPECT_EQ(backend->played.size(), 1u);

    // Restarting quits the game, which syncs the false to disk. The reset then drops the
    // remembered switch, so the next read has to come from the reloaded save.
    Restart();
    VibrationModule::ResetForTests();
    Load("Level");
    EXPECT_FALSE(VibrationModule::Enabled());
    // Writing the property switches for this run only.
    VibrationModule::SetEnabled(true);
    VibrationModule::Haptic(HapticKind::Selection);
    EXPECT_EQ(backend->played.size(), 2u);
    EXPECT_FALSE(StorageModule::GetValue("VibroEnabled", true));
}

TEST_F(VibrationModuleTest, ReadsTheSwitchOnceAtFirstUse) {
    Load("Level");
    StorageModule::SetValue("VibroEnabled", false);
    EXPECT_FALSE(VibrationModule::Enabled());
    // The first call to Enabled has already fixed the answer, so this later change in storage goes
    // unnoticed.
    StorageModule::SetValue("VibroEnabled", true);
    EXPECT_FALSE(VibrationModule::Enabled());
}

TEST_F(VibrationModuleTest, FirstUsedBeforeStorageOpensItStartsOn) {
    Load("Empty");
    // With storage closed, GetValue logs its complaint and returns the default it was given, which
    // here is on.
    EXPECT_TRUE(VibrationModule::Enabled());
    EXPECT_EQ(
        log.Count(LogLevel::Error, "StorageModule->GetValue<T>: StorageModule is not initialized"),
        1);
}

TEST(MathHelpersValues, NormalizeAndRescaleClampFirst) {
    struct Case {
        float value, min, max, expected;
    };
    // Out-of-range values are clamped before dividing: 15 becomes 10, and 10 / 10 gives 1. The
    // expected results are exact in binary, so plain equality works.
    for (const Case& c : {Case{15, 0, 10, 1}, Case{-5, 0, 10, 0}, Case{5, 0, 10, 0.5f},
                          Case{0, 0, 10, 0}, Case{10, 0, 10, 1}})
        EXPECT_EQ(MathHelpers::NormalizeValue(c.value, c.min, c.max), c.expected) << c.value;
    // 5 lies halfway through 0 to 10, so it maps to 100 + 0.5 * 100 = 150.
    EXPECT_EQ(MathHelpers::RescaleValue(5, 0, 10, 100, 200), 150);
    EXPECT_EQ(MathHelpers::RescaleValue(20, 0, 10, 100, 200), 200);
    EXPECT_EQ(MathHelpers::RescaleValue(-3, 0, 10, 100, 200), 100);
    // The output range may run downwards: 2.5 is a quarter of the way, and 1 + 0.25 * (0 - 1) =
    // 0.75.
    EXPECT_EQ(MathHelpers::RescaleValue(2.5f, 0, 10, 1, 0), 0.75f);
    // A reversed input range: the low test wins, so the value sits at the low bound, 10.
    EXPECT_EQ(MathHelpers::RescaleValue(5, 10, 0, 0, 1), 0);
}

class MathHelpersRandom : public ::testing::Test {
  protected:
    void SetUp() override { engine::Random::Seed(1234); }
    engine::LogCapture log;
};

TEST_F(MathHelpersRandom, ShuffleDrawsOncePerPositionFromTheWholeArray) {
    std::vector<int> values{0, 1, 2, 3, 4, 5, 6, 7};
    MathHelpers::ShuffleArray(values);
    // Drawn straight after the shuffle. It matches the hand-made sequence below only if the
    // shuffle used exactly eight draws.
    const int next = engine::Random::Range(0, 1000);

    // The same draws by hand: position i swaps with a draw over the whole array.
    engine::Random::Seed(1234);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    // The upper bound is excluded, so the partner is any index from 0 to 7, including i itself and
    // positions already passed. Narrowing the range would change the order a given seed produces.
    for (int i = 0; i < 8; ++i) std::swap(expected[i], expected[engine::Random::Range(0, 8)]);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(engine::Random::Range(0, 1000), next);

    std::vector<int> one{42};
    MathHelpers::ShuffleArray(one);
    EXPECT_EQ(one, std::vector<int>{42});
    std::vector<int> none;
    // There is nothing to compare for an empty array; the call only has to return.
    MathHelpers::ShuffleArray(none);
}

TEST_F(MathHelpersRandom, RandomElementsAreDistinctBelowTheLengthAndWholePassesBeyondIt) {
    const std::vector<char> abc{'a', 'b', 'c'};
    EXPECT_EQ(MathHelpers::GetRandomElementsFromArray(abc, 0), std::vector<char>{});
    // The picks are random, so the checks are repeated to keep one lucky draw from hiding a
    // duplicate.
    for (int round = 0; round < 20; ++round) {
        const auto two = MathHelpers::GetRandomElementsFromArray(abc, 2);
        ASSERT_TRUE(two && two->size() == 2u);
        EXPECT_NE((*two)[0], (*two)[1]);

        const auto seven = MathHelpers::GetRandomElementsFromArray(abc, 7);
        ASSERT_TRUE(seven && seven->size() == 7u);
        // Seven picks from three elements are two whole passes, at 0 to 2 and 3 to 5, plus one
        // left over at index 6. Each pass must hold every element once, so it is sorted and
        // compared with abc.
        for (int pass : {0, 3}) {
            std::vector<char> part(seven->begin() + pass, seven->begin() + pass + 3);
            std::sort(part.begin(), part.end());
            EXPECT_EQ(part, abc) << "pass at " << pass;
        }
    }
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(MathHelpersRandom, NoElementsOrANegativeAmountGiveNone) {
    // None marks a refused request, unlike an amount of 0, which gives an empty array.
    EXPECT_EQ(MathHelpers::GetRandomElementsFromArray(std::vector<int>{}, 2), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "GetRandomElementsFromArray: fromArray should not be null or empty!"),
              1);
    EXPECT_EQ(MathHelpers::GetRandomElementsFromArray(std::vector<int>{1}, -1), std::nullopt);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "GetRandomElementsFromArray: amount should not be negative!"),
        1);
}

class ScreenShotTakerTest : public SdkTest {};

TEST_F(ScreenShotTakerTest, RemovesItselfButNotItsObjectOnWake) {
    WriteScene("Shots",
               R"({"id": 1, "name": "Camera", "components": [{"type": "ScreenShotTaker"}]})");
    Load("Shots");
    engine::GameObject* camera = host->GetWorld().Find("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetComponent<LumetraSDK::ScreenShotTaker>(), nullptr);
    // The component is already gone after the load. The extra frame gives any delayed destruction
    // time to happen, and the object must survive it.
    host->Step();
    EXPECT_TRUE(camera->IsAlive());

    // Works as a static call although no component is left. The headless game has no frame
    // grabber, so it returns false and logs the reason.
    EXPECT_FALSE(LumetraSDK::ScreenShotTaker::TakeScreenShot(root / "shot.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no renderer has installed a frame grabber"), 1);
}

}  // namespace
}  // namespace sdktest
