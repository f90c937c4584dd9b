// The merge heart: its colour by the kind of couple, and its rise, fade and removal.
#include <gtest/gtest.h>

#include "app/headless_host.h"
#include "base/log.h"
#include "game/ui/fly_likes_panel.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/image.h"
#include "ui/ui_rect.h"

namespace ui_game_test {
namespace {

using game::FlyLikesPanel;
using GenderMerge = FlyLikesPanel::GenderMerge;

class FlyLikesPanelTest : public ::testing::Test {
  protected:
    FlyLikesPanelTest() {
        hud = engine::GameObject::Create("HUD");
        hud->SetLayer(5);
        hud->AddComponent<engine::Canvas>();
        hud->AddComponent<engine::UiRect>();
    }
    /// A clone of the game's panel template under the HUD, as a merge makes it.
    FlyLikesPanel* Clone() {
        const engine::Template* t =
            engine::World::Current().LoadTemplate("Templates/FlyLikesPanel");
        EXPECT_TRUE(t);
        engine::GameObject* o = t ? engine::Instantiate(*t, &hud->GetNode()) : nullptr;
        return o ? o->GetComponent<FlyLikesPanel>() : nullptr;
    }
    static engine::Image* Heart(FlyLikesPanel* panel) {
        return panel->GetNode().Child(0)->Owner().GetComponent<engine::Image>();
    }

    engine::LogCapture log;
    heartstring::HeadlessHost host;
    engine::GameObject* hud = nullptr;
};

TEST_F(FlyLikesPanelTest, TheHeartTakesTheColourOfTheCouple) {
    struct Case {
        GenderMerge merge;
        const char* sprite;
    };
    const Case cases[] = {{GenderMerge::normal, "Sprites/HeartRed"},
                          {GenderMerge::lesbi, "Sprites/HeartPink"},
                          {GenderMerge::gay, "Sprites/HeartBlue"},
                          // A number outside the list leaves the heart as it was.
                          {static_cast<GenderMerge>(7), "Sprites/HeartBlue"}};
    FlyLikesPanel* panel = Clone();
    ASSERT_TRUE(panel);
    for (const Case& test : cases) {
        panel->SelectHeart(test.merge);
        EXPECT_EQ(Heart(panel)->Sprite().path, test.sprite) << static_cast<int>(test.merge);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(FlyLikesPanelTest, RisesWhileFadingInThenFadesOutAndRemovesItself) {
    FlyLikesPanel* panel = Clone();
    ASSERT_TRUE(panel);
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    auto* rect = panel->GetComponent<engine::UiRect>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);  // as authored: the fade-in starts from there
    engine::Handle<engine::GameObject> object = &panel->GetGameObject();

    panel->Initialize(GenderMerge::gay);
    EXPECT_EQ(Heart(panel)->Sprite().path, "Sprites/HeartBlue");
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0.0f, 140.0f));
    host.Step(6);  // 0.1 s: half way through the out-quad fade-in
    EXPECT_NEAR(group->Alpha(), 0.75f, 0.02f);
    host.Step(24);  // 0.5 s: the out-quart rise is nearly done
    EXPECT_NEAR(group->Alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 140.0f + 235.0f * 0.9375f, 1.0f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 0.0f);
    host.Step(30);  // 1 s: at the top just as the fade-out begins (one frame of it)
    EXPECT_NEAR(rect->AnchoredPosition().y, 375.0f, 1e-3f);
    EXPECT_LT(group->Alpha(), 1.0f);
    EXPECT_GT(group->Alpha(), 0.9f);
    host.Step(15);  // 1.25 s
    EXPECT_LT(group->Alpha(), 0.95f);
    EXPECT_GT(group->Alpha(), 0.05f);
    EXPECT_TRUE(object.IsAlive());
    host.Step(16);  // past 1.5 s: gone
    EXPECT_FALSE(object.IsAlive());
    EXPECT_EQ(hud->GetNode().ChildCount(), 0);
}

TEST_F(FlyLikesPanelTest, SeveralHeartsAtOnceLiveTheirOwnLives) {
    FlyLikesPanel* first = Clone();
    first->Initialize(GenderMerge::normal);
    host.Step(30);
    FlyLikesPanel* second = Clone();
    second->Initialize(GenderMerge::lesbi);
    engine::Handle<engine::GameObject> a = &first->GetGameObject(), b = &second->GetGameObject();
    host.Step(62);  // the first is gone, the second half way
    EXPECT_FALSE(a.IsAlive());
    ASSERT_TRUE(b.IsAlive());
    EXPECT_EQ(Heart(second)->Sprite().path, "Sprites/HeartPink");
    EXPECT_GT(second->GetComponent<engine::UiRect>()->AnchoredPosition().y, 300.0f);
}

}  // namespace
}  // namespace ui_game_test
