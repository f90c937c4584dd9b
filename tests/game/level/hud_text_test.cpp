// The HUD's banked total keeps to its box at any number: the largest a save holds, drawn
// as the renderer lays it out, stays inside the text's rectangle and off the heart icon.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "app/headless_host.h"
#include "render/font.h"
#include "render/screen_controls.h"
#include "render/sprite_atlas.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "ui/image.h"
#include "ui/screen_text.h"

namespace {

TEST(HudText, TheLargestBankedTotalFitsInsideItsBox) {
    const auto dir = std::filesystem::temp_directory_path() / "heartstring_hud_text";
    std::filesystem::remove_all(dir);
    {
        heartstring::HostSettings settings;
        settings.saveDir = dir.string();
        heartstring::HeadlessHost host(settings);
        ASSERT_TRUE(host.LoadFirstScene());
        LumetraSDK::StorageModule::SetValue<int>("money", INT_MAX);
        ASSERT_TRUE(host.LoadScene("Scenes/Level"));
        host.Step(2);
        engine::GameObject* like = host.GetWorld().Find("Like Text");
        ASSERT_NE(like, nullptr);
        const auto* text = like->GetComponent<engine::ScreenText>();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->Text(), "2147483647") << "plain decimal";
        const auto font = engine::Font::Default();
        ASSERT_NE(font, nullptr);

        engine::OverlayBatch batch;
        engine::ScreenControlCollector collector;
        collector.Collect(font.get(), engine::SpriteAtlas::Default(), batch);
        // The glyphs drawn over the HUD's top-left panel (the level's number and the gear
        // lie right of it) are the total's: each stays inside the text's rectangle.
        engine::GameObject* hearts = host.GetWorld().Find("Hearts");
        ASSERT_NE(hearts, nullptr);
        const engine::PixelRect panel = hearts->GetComponent<engine::Image>()->ScreenRect();
        const engine::PixelRect box = text->ScreenRect();
        int glyphs = 0;
        for (const engine::OverlayVertex& v : batch.Vertices()) {
            if (v.mode != 1.0f) continue;
            if (v.position.y < panel.min.y - 20.0f || v.position.y > panel.max.y + 20.0f) continue;
            if (v.position.x > panel.max.x + 30.0f) continue;
            ++glyphs;
            EXPECT_GE(v.position.x, box.min.x - 0.5f);
            EXPECT_LE(v.position.x, box.max.x + 0.5f);
            EXPECT_GE(v.position.y, box.min.y - 0.5f);
            EXPECT_LE(v.position.y, box.max.y + 0.5f);
        }
        EXPECT_GE(glyphs, 6 * 10) << "all ten digits drawn";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
