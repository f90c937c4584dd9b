/*
 * Checks how the screen interface scales and lays out rectangles, which controls a point hits, how
 * presses become clicks, and how controls load from scene text. Most tests build a canvas with the
 * fixture's builders on a 720 x 1280 screen and compare screen pixels, with y pointing up. Layout
 * and raycast results are read straight after a change, without stepping a frame, while clicks
 * need frames with the pointer down and then up. Screen size is shared state, which the fixture
 * sets back before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "scene/world.h"
#include "ui/canvas_group.h"
#include "ui/raycast.h"
#include "ui/screen_text.h"
#include "ui/ui_types.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::ControlHit;
using engine::GameObject;
using engine::Image;
using engine::PixelRect;
using engine::UiRect;

// `min` is the lower-left corner and `max` the upper-right one, both in screen pixels.
void ExpectRect(const PixelRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// Keeps the order of the raycast, so comparing whole lists checks the stacking as well as the
// hits.
std::vector<std::string> HitNames(glm::vec2 point) {
    std::vector<std::string> names;
    for (const ControlHit& h : engine::Ui::Raycast(point)) names.push_back(h.object->Name());
    return names;
}

// --- canvas scale and layout -------------------------------------------------------------

TEST_F(UiTest, CanvasScaleFollowsTheScreenFromTheReferenceResolution) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // With w and h as the screen's ratios to 720 and 1280, the scale is w^(1 - match) * h^match.
    // For 1080 x 1280 at 0.5 that is sqrt(1.5 * 1); for 1440 x 640 it is sqrt(2 * 0.5) = 1.
    const Case cases[] = {
        {{720, 1280}, 0.0f, 1.0f},
        {{1440, 2560}, 0.0f, 2.0f},
        {{1080, 1280}, 0.0f, 1.5f},             // fits the width
        {{1080, 1280}, 1.0f, 1.0f},             // fits the height
        {{1080, 1280}, 0.5f, std::sqrt(1.5f)},  // halfway in log space
        {{1440, 640}, 0.5f, 1.0f},              // twice as wide, half as tall
    };
    Canvas* canvas = MakeCanvas();
    // One canvas serves every case, so its scale has to follow the screen and the match value
    // without a frame in between.
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.screen);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        // The canvas size is in units, so units times scale give the screen's width: 1440 pixels
        // at scale 2 are 720 units.
        EXPECT_NEAR(canvas->Size().x * canvas->ScaleFactor(), c.screen.x, 1e-2f);
    }
    // The screen is still 1440 x 640, where matching gave 1. The fixed factor takes over
    // regardless of the screen.
    canvas->SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
    canvas->SetConstantScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
}

TEST_F(UiTest, RectanglesLayOutFromAnchorsPivotPositionAndSize) {
    struct Case {
        const char* what;
        RectLayout layout;
        glm::vec2 min, max;
    };
    // Anchors are fractions of the parent, and the size is the anchor span plus the size delta.
    // The pivot point of the rectangle sits at the anchor position plus the offset. Centred: (360,
    // 640) less half of 100 x 50 gives (310, 615). Stretched with margins: 720 - 20 = 700 wide
    // about the middle, so x runs from 10 to 710.
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         {310, 615},
         {410, 665}},
        {"bottom left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20}, {110, 70}},
        {"top right inset",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
         {610, 1170},
         {710, 1270}},
        {"stretched with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
         {10, 20},
         {710, 1260}},
        {"stretched across the top",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 100}},
         {0, 1175},
         {720, 1275}},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = MakeRect(*canvas, c.layout);
        ExpectRect(o->GetComponent<UiRect>()->ScreenRect(), c.min, c.max);
        // Takes the rectangle away again so that the cases don't pile up on the shared canvas.
        engine::Destroy(o);
    }
}

TEST_F(UiTest, NestedRectanglesScaleWithTheCanvasAndTheirNodes) {
    engine::Screen::SetSize({1440, 2560});  // canvas scale 2
    Canvas* canvas = MakeCanvas();
    GameObject* panel =
        MakeRect(*canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 200}});
    // Bottom-left quarter of the panel, 10 units in from its corner.
    GameObject* child = MakeRect(*panel->GetComponent<UiRect>(),
                                 {{0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {-10, -10}});
    // Panel: (260..460, 640..840) in canvas units, doubled on the screen.
    ExpectRect(panel->GetComponent<UiRect>()->ScreenRect(), {520, 1280}, {920, 1680});
    // The anchors span 100 units, the size delta takes 10 off, and the pivot starts 10 in:
    // 270..360 by 650..740 units, doubled on the screen.
    ExpectRect(child->GetComponent<UiRect>()->ScreenRect(), {540, 1300}, {720, 1480});
    // Size is in canvas units before scaling, so it stays 90 where the screen shows 180 pixels.
    EXPECT_NEAR(child->GetComponent<UiRect>()->Size().x, 90.0f, 1e-4f);

    // Half scale about the panel's centre (360, 740 units) shrinks its subtree with it.
    panel->GetNode().SetLocalScale({0.5f, 0.5f, 1.0f});
    // The centre is at (720, 1480) pixels. The width of 400 halves to 200, 100 on each side of it.
    ExpectRect(panel->GetComponent<UiRect>()->ScreenRect(), {620, 1380}, {820, 1580});
    // The child's upper-right corner lies on the panel's centre and so does not move. Its side of
    // 180 pixels halves to 90: 720 - 90 = 630 and 1480 - 90 = 1390.
    ExpectRect(child->GetComponent<UiRect>()->ScreenRect(), {630, 1390}, {720, 1480});
}

// --- control raycast ---------------------------------------------------------------------

TEST_F(UiTest, RaycastFindsTheButtonUnderAPointAndNothingOutsideIt) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(*canvas, {100, 200}, {200, 100});
    const std::vector<ControlHit> inside = engine::Ui::Raycast({150, 250});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].object.Get(), &button->GetGameObject());
    // What the ray hits is the image. The button is a second component on the same object and does
    // not show up as a hit of its own.
    EXPECT_EQ(inside[0].control.Get(), button->GetComponent<Image>());
    EXPECT_EQ(inside[0].layer, engine::kUiLayer);
    EXPECT_TRUE(engine::Ui::IsOverControl({150, 250}));

    // Lower and left edges belong to the control, upper and right ones do not.
    EXPECT_EQ(engine::Ui::Raycast({100, 200}).size(), 1u);
    // The first two points lie exactly on the right edge and the top edge, the third is one pixel
    // left of the control, and the last is far away. With half-open edges, two controls side by
    // side don't both claim a point on their shared border.
    for (glm::vec2 outside :
         {glm::vec2{300, 250}, glm::vec2{150, 300}, glm::vec2{99, 250}, glm::vec2{500, 900}})
        EXPECT_TRUE(engine::Ui::Raycast(outside).empty()) << outside.x << "," << outside.y;
    EXPECT_FALSE(engine::Ui::IsOverControl({500, 900}));
}

TEST_F(UiTest, RaycastListsTopmostFirstBySortOrderThenHierarchy) {
    Canvas* front = MakeCanvas(5, "Front");  // made first, drawn over the later one
    Canvas* back = MakeCanvas(0, "Back");
    // Stretched anchors with a zero size delta cover the whole canvas, so the backdrop is under
    // both points tested.
    MakeImage(*back, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Backdrop");
    Image* lower = MakeImage(*front, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400}}, "Lower");
    MakeImage(*front, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}}, "Upper");
    // Made after Upper, yet hit below it: order follows the hierarchy, not creation. A child lies
    // over its parent, and a later sibling lies over an earlier one together with that one's
    // children.
    MakeImage(*lower, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "LowerChild");

    EXPECT_EQ(HitNames({200, 200}),
              (std::vector<std::string>{"Upper", "LowerChild", "Lower", "Backdrop"}));
    // (50, 50) is outside Upper, which starts at (100, 100).
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"LowerChild", "Lower", "Backdrop"}));
    // The new sort order counts at once and puts the backdrop above both of the front canvas's
    // controls.
    back->SetSortOrder(9);
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Backdrop", "LowerChild", "Lower"}));
}

TEST_F(UiTest, HiddenLockedOrPassThroughControlsAreNotHit) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // canvas, panel and image of its own case.
        void (*hide)(GameObject& canvas, GameObject& panel, Image& image);
    };
    const Case cases[] = {
        {"canvas switched off",
         [](GameObject& c, GameObject&, Image&) { c.GetComponent<Canvas>()->SetEnabled(false); }},
        {"canvas object off", [](GameObject& c, GameObject&, Image&) { c.SetActive(false); }},
        {"panel object off", [](GameObject&, GameObject& p, Image&) { p.SetActive(false); }},
        {"image switched off", [](GameObject&, GameObject&, Image& i) { i.SetEnabled(false); }},
        {"raycast target off",
         [](GameObject&, GameObject&, Image& i) { i.SetRaycastTarget(false); }},
        {"group lets rays through",
         [](GameObject&, GameObject& p, Image&) {
             p.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         }},
        {"nested canvas switched off",
         [](GameObject&, GameObject& p, Image&) { p.AddComponent<Canvas>()->SetEnabled(false); }},
        {"scaled to nothing",
         [](GameObject&, GameObject& p, Image&) { p.GetNode().SetLocalScale(glm::vec3(0.0f)); }},
        {"destroyed", [](GameObject&, GameObject& p, Image&) { engine::Destroy(&p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas* canvas = MakeCanvas();
        GameObject* panel =
            MakeRect(*canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Panel");
        Image* image = MakeImage(*panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // Shows that the image can be hit before it is hidden, so an empty result afterwards comes
        // from the change. The panel has no graphic and adds no hit.
        ASSERT_EQ(engine::Ui::Raycast({360, 640}).size(), 1u);
        // One case destroys the panel along with the image below it, so neither pointer may be
        // used after this call.
        c.hide(canvas->GetGameObject(), *panel, *image);
        EXPECT_TRUE(engine::Ui::Raycast({360, 640}).empty());
        // A canvas left over from one case would add its image to the next one, where exactly one
        // hit is required.
        engine::Destroy(&canvas->GetGameObject());
        host.Step();
    }
}

TEST_F(UiTest, OnlyControlsOnTheInterfaceLayerCountAsUnderThePointer) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(*canvas, {0, 0}, {100, 100});
    // Raycast looks at every layer and still finds the button on layer 0. The pointer query counts
    // hits on the interface layer alone.
    button->GetGameObject().SetLayer(0);
    PointerAt(true, {50, 50});
    EXPECT_EQ(engine::Ui::Raycast({50, 50}).size(), 1u);
    EXPECT_FALSE(engine::Ui::IsPointerOverControl());

    // The pointer has not moved and no frame has run, so the query reads the layer when it is
    // asked.
    button->GetGameObject().SetLayer(engine::kUiLayer);
    EXPECT_TRUE(engine::Ui::IsPointerOverControl());
    EXPECT_TRUE(engine::UiSystem::Current()->IsPointerOverControl());
    PointerAt(true, {150, 50});
    EXPECT_FALSE(engine::Ui::IsPointerOverControl());
}

// --- clicks ------------------------------------------------------------------------------

TEST_F(UiTest, PressAndReleaseOverTheSameButtonClicksItOnce) {
    Canvas* canvas = MakeCanvas();
    Button* a = MakeButton(*canvas, {0, 0}, {100, 100}, "A");
    Button* b = MakeButton(*canvas, {200, 0}, {100, 100}, "B");
    int clicksA = 0, clicksB = 0;
    a->AddListener([&] { ++clicksA; });
    b->AddListener([&] { ++clicksB; });

    // A covers x from 0 to 100 and B from 200 to 300, which leaves 150 in the gap between them. A
    // click needs both the press and the release over the same button.
    struct Case {
        const char* what;
        glm::vec2 press, release;
        int a, b;
    };
    const Case cases[] = {
        {"tap on A", {50, 50}, {50, 50}, 1, 0},
        {"drag within A", {10, 10}, {90, 90}, 1, 0},
        {"press on A, release outside", {50, 50}, {150, 50}, 0, 0},
        {"press outside, release on A", {150, 50}, {50, 50}, 0, 0},
        {"press on A, release on B", {50, 50}, {250, 50}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Listeners stay attached across the cases, so the counters are cleared for each one.
        clicksA = clicksB = 0;
        PointerAt(true, c.press);
        // A frame with the pointer still down at the release point, so that the drag is seen
        // before the pointer goes up.
        PointerAt(true, c.release);
        EXPECT_EQ(clicksA, 0);  // nothing before the release
        PointerAt(false, c.release);
        EXPECT_EQ(clicksA, c.a);
        EXPECT_EQ(clicksB, c.b);
        // The pressed button is forgotten after a release even when there was no click; otherwise
        // it could affect the next press.
        EXPECT_FALSE(engine::UiSystem::Current()->PressedButton().IsSet());
    }
}

TEST_F(UiTest, ClicksReachTheButtonAboveTheControlHitUnlessItIsLocked) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(*canvas, {0, 0}, {200, 200});
    // The icon is a graphic of its own and takes the hit. It has no button, so the click goes up
    // the hierarchy to the one that holds it.
    MakeImage(*button, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}}, "Icon");  // inside the button
    int clicks = 0;
    button->AddListener([&] { ++clicks; });

    Tap({50, 50});  // on the icon
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap({150, 150});
    button->SetInteractable(true);
    auto* group = canvas->GetGameObject().AddComponent<CanvasGroup>();
    // The group sits on the canvas, above the button, and locks it although the button itself is
    // interactable again.
    group->SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine::Ui::IsOverControl({150, 150}));  // locked buttons still take presses

    // Locked between press and release: no click.
    group->SetInteractable(true);
    PointerAt(true, {150, 150});
    // The press was accepted, so this shows that the lock is looked at again on release.
    button->SetInteractable(false);
    PointerAt(false, {150, 150});
    EXPECT_EQ(clicks, 1);

    // A plain image on top takes the press away from the button.
    button->SetInteractable(true);
    // A sibling made after the button and lying over it. There is no button on it or above it, so
    // the click ends there instead of falling through to the one underneath.
    MakeImage(*canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300}}, "Cover");
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ListenersMayChangeTheListOrDestroyTheButtonDuringAClick) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(*canvas, {0, 0}, {100, 100});
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, and filled in below
    // before any click happens.
    Button::ListenerId third = 0;
    button->AddListener([&] {
        calls.push_back("first");
        // The first listener changes everything while the list is being run. The third one has not
        // had its turn and is skipped, the added one has to wait for another click, and destroying
        // the button does not cut off the remaining listeners.
        button->RemoveListener(third);
        button->AddListener([&] { calls.push_back("added"); });
        engine::Destroy(&button->GetGameObject());
    });
    button->AddListener([&] {
        calls.push_back("second");
        // The exception is caught and logged for this listener alone, so the fourth still runs.
        throw std::runtime_error("boom");
    });
    third = button->AddListener([&] { calls.push_back("third"); });
    button->AddListener([&] { calls.push_back("fourth"); });

    // Starts before the tap so that the logged exception is counted.
    engine::LogCapture log;
    Tap({50, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "fourth"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "boom"), 1);
    // After one more frame the destroyed button no longer takes hits.
    host.Step();
    EXPECT_TRUE(engine::Ui::Raycast({50, 50}).empty());
}

TEST_F(UiTest, ListenersAreRemovedByIdAndEmptyOnesRefused) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(*canvas, {0, 0}, {100, 100});
    int clicks = 0;
    const Button::ListenerId id = button->AddListener([&] { ++clicks; });
    button->AddListener([&] { clicks += 10; });
    button->RemoveListener(id);
    // An id that was not handed out is ignored, and the second listener stays.
    button->RemoveListener(12345);
    // Click runs the listeners directly, with no pointer or frame involved. Only the second
    // listener is left, so the count is 10 and not 11.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 10);
    button->RemoveAllListeners();
    EXPECT_EQ(button->ListenerCount(), 0);

    engine::LogCapture log;
    // A refused listener returns 0, logs one error and leaves the list as it was.
    EXPECT_EQ(button->AddListener(nullptr), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Button:"), 1);
    EXPECT_EQ(button->ListenerCount(), 0);
}

// --- groups, texts and scene files -------------------------------------------------------

TEST_F(UiTest, GroupAlphasMultiplyIntoTheGraphicsBelow) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeRect(*canvas, {});
    Image* image = MakeImage(*panel, {});
    image->SetColor({1, 0, 0, 0.8f});
    canvas->GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = panel->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    // The image's own alpha times both groups above it: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(image->EffectiveAlpha(), 0.2f, 1e-6f);
    // 7 is cut to 1, which leaves the outer group alone to dim the image: 0.8 * 0.5 = 0.4.
    inner->SetAlpha(7.0f);  // clamped
    EXPECT_NEAR(image->EffectiveAlpha(), 0.4f, 1e-6f);
    inner->SetEnabled(false);
    EXPECT_NEAR(image->EffectiveAlpha(), 0.4f, 1e-6f);
}

TEST_F(UiTest, ControlsLoadFromSceneFilesWithTheirSpritesAndTexts) {
    // Registers the component types before the text that names them is loaded.
    engine::RegisterUiTypes();
    // A sprite can be given as a bare path, as for Heart, or as an object with path and size, as
    // for Pink. The reference of 360 x 640 on the fixture's 720 x 1280 screen makes the canvas
    // scale 2.
    const char* text = R"({"objects": [{"name": "Hud", "layer": 5, "components": [
        {"type": "Canvas", "fields": {"_referenceResolution": [360, 640], "_sortOrder": 2}}],
      "children": [
        {"name": "Heart", "layer": 5, "components": [
          {"type": "UiRect", "fields": {"_anchorMin": [0, 1], "_anchorMax": [0, 1], "_pivot": [0, 1],
                                        "_anchoredPosition": [10, -10], "_sizeDelta": [50, 40]}},
          {"type": "Image", "fields": {"_sprite": "Sprites/HeartRed", "_color": [1, 0.5, 0.5, 1]}},
          {"type": "Button"}]},
        {"name": "Score", "layer": 5, "components": [
          {"type": "UiRect"},
          {"type": "ScreenText", "fields": {"_text": "ROUND 7", "_fontSize": 32, "_alignment": 4,
                                             "_raycastTarget": false}}]},
        {"name": "Pink", "components": [
          {"type": "Image", "fields": {"_sprite": {"path": "Sprites/HeartPink", "size": [64, 60]},
                                         "_raycastTarget": false}}]}]}]})";
    const engine::Template* t = host.GetWorld().LoadTemplateFromText("hud", text);
    ASSERT_NE(t, nullptr);
    GameObject* hud = engine::Instantiate(*t);
    ASSERT_NE(hud->GetNode().Find("Heart"), nullptr);
    GameObject* heart = &hud->GetNode().Find("Heart")->Owner();
    EXPECT_EQ(heart->GetComponent<Image>()->Sprite().path, "Sprites/HeartRed");
    // Canvas scale 2: 10 units from the top-left corner, 50 x 40 units.
    ExpectRect(heart->GetComponent<UiRect>()->ScreenRect(), {20, 1180}, {120, 1260});
    // The heart spans 20..120 by 1180..1260 pixels, so it holds this point. Score and Pink are
    // switched off as raycast targets and can't appear in the list.
    EXPECT_EQ(HitNames({50, 1200}), std::vector<std::string>{"Heart"});

    const auto* score = hud->GetNode().Find("Score")->Owner().GetComponent<engine::ScreenText>();
    EXPECT_EQ(score->Text(), "ROUND 7");
    // The file stores the alignment as a number, and 4 loads as MiddleCenter.
    EXPECT_EQ(score->Alignment(), engine::TextAlignment::MiddleCenter);
    EXPECT_FALSE(score->RaycastTarget());
    const auto& pink = hud->GetNode().Find("Pink")->Owner().GetComponent<Image>()->Sprite();
    // Compares the size along with the path, so the object form has to carry both.
    EXPECT_EQ(pink, (engine::Sprite{"Sprites/HeartPink", {64, 60}}));

    engine::LogCapture log;
    std::string error;
    // A number is neither of the accepted sprite forms. The whole template is refused with a null
    // result, and the error text names the field.
    EXPECT_EQ(host.GetWorld().LoadTemplateFromText(
                  "bad",
                  R"({"objects": [{"components": [{"type": "Image", "fields": {"_sprite": 3}}]}]})",
                  &error),
              nullptr);
    EXPECT_NE(error.find("_sprite"), std::string::npos) << error;
}

}  // namespace
}  // namespace ui_test
