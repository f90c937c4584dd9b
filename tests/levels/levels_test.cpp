// The level tools: what the scan reads from a level the game has built, and where the map
// puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/headless_host.h"
#include "levels/level_map.h"
#include "levels/level_scan.h"
#include "sdk/storage_module.h"

namespace {

using levels::LevelScan;
using levels::Thing;
using levels::ThingKind;

// The level scene started on level n.
LevelScan ScanOfLevel(int n) {
    heartstring::HostSettings settings;
    settings.seed = 1;
    heartstring::HeadlessHost host(settings);
    EXPECT_TRUE(host.LoadFirstScene());
    LumetraSDK::StorageModule::SetValue<int>("current_level", n);
    host.Step(1);
    return levels::ScanWorld(host.GetWorld());
}

TEST(LevelScan, ReadsAHandMadeLevelInItsOwnFrame) {
    const LevelScan scan = ScanOfLevel(2);
    EXPECT_EQ(scan.name, "Level2");
    EXPECT_TRUE(scan.handMade);
    EXPECT_EQ(scan.People(), 15);
    EXPECT_EQ(scan.Props(), 5);
    EXPECT_EQ(scan.HeartsAvailable(), 80);  // seven couples and a pop-up target
    EXPECT_EQ(scan.Unfixed(), 0);
    EXPECT_FLOAT_EQ(scan.startZ, 0.0f);
    EXPECT_FLOAT_EQ(scan.finishZ, 200.0f);
    // The sad man on the path at z 58, where the file puts him, not 20 units on where the
    // level stands in the scene.
    ASSERT_EQ(scan.Sad(), 1);
    const auto sad = std::find_if(scan.things.begin(), scan.things.end(),
                                  [](const Thing& t) { return t.sad; });
    EXPECT_EQ(sad->kind, ThingKind::man);
    EXPECT_NEAR(sad->position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(sad->position.z, 58.0f, 0.1f);  // a frame of his walk
    // The finale: the springboard on the finish, the x1 tile just past it.
    ASSERT_EQ(scan.Count(ThingKind::springboard), 1);
    const auto one = std::find_if(scan.things.begin(), scan.things.end(), [](const Thing& t) {
        return t.kind == ThingKind::tile && t.multiplier == 1;
    });
    ASSERT_NE(one, scan.things.end());
    EXPECT_NEAR(one->position.z, 210.0f, 0.5f);
}

TEST(LevelScan, TheGeneratedLevelLeavesMoodsToChance) {
    const LevelScan scan = ScanOfLevel(1000);
    EXPECT_EQ(scan.name, "GeneratedLevel");
    EXPECT_FALSE(scan.handMade);
    EXPECT_GT(scan.People(), 0);
    // Its gate and its lava pool stay or go at random too.
    EXPECT_EQ(scan.Unfixed(),
              scan.People() + scan.Count(ThingKind::gate) + scan.Count(ThingKind::lava));
    EXPECT_FLOAT_EQ(scan.finishZ - scan.startZ, 140.0f);
}

TEST(LevelMap, PutsThingsWhereTheyStandOnTheRoad) {
    LevelScan scan;
    scan.name = "Test";
    scan.finishZ = 40.0f;
    Thing man;
    man.kind = ThingKind::man;
    man.position = {2.0f, 0.0f, 20.0f};
    scan.things.push_back(man);
    levels::MapSettings settings;
    settings.pixelsPerUnit = 10.0f;
    const levels::Picture pic = levels::DrawLevelMap(scan, settings);
    ASSERT_GT(pic.size.x, 0);
    ASSERT_EQ(pic.rgba.size(), static_cast<std::size_t>(pic.size.x) * pic.size.y * 4);
    const auto at = [&pic](float x, float y) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * pic.size.x + static_cast<std::size_t>(x)) * 4;
        return std::array<int, 3>{pic.rgba[i], pic.rgba[i + 1], pic.rgba[i + 2]};
    };
    // The first row starts 6 units before the start, below the header and a row gap; +x
    // runs down the picture from x = -halfWidth.
    const float left = 14.0f, top = 54.0f + 26.0f;
    const auto pixel = [&](float x, float z) {
        return at(left + (z + 6.0f) * settings.pixelsPerUnit,
                  top + (x + settings.halfWidth) * settings.pixelsPerUnit);
    };
    EXPECT_EQ(pixel(2.0f, 20.0f), (std::array<int, 3>{0x3B, 0x7B, 0xE0})) << "the man, blue";
    EXPECT_EQ(pixel(-1.0f, 10.0f), (std::array<int, 3>{0xEB, 0xC8, 0x89})) << "the road";
    EXPECT_EQ(pixel(-6.0f, 10.0f), (std::array<int, 3>{0x9B, 0xD7, 0x7A})) << "grass beside it";
}

}  // namespace
