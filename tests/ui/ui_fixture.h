#pragma once
// A headless world with the screen control system running and a 720 x 1280 screen, and
// one-line builders for canvases and controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/headless_host.h"
#include "base/screen.h"
#include "scene/game_object.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/raycast.h"
#include "ui/ui_rect.h"
#include "ui/ui_system.h"

namespace ui_test {

/// Layout of one control: anchors, pivot, anchored position and size delta.
struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        engine::Screen::SetSize({720.0f, 1280.0f});
        if (!engine::UiSystem::Current()) _ui = engine::UiSystem::Install(host.Loop());
    }
    ~UiTest() override { engine::Screen::SetSize({720.0f, 1280.0f}); }

    /// A canvas on the interface layer, scaled from 720 x 1280.
    engine::Canvas* MakeCanvas(int sortOrder = 0, const std::string& name = "Canvas") {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->SetLayer(engine::kUiLayer);
        auto* canvas = o->AddComponent<engine::Canvas>();
        canvas->SetSortOrder(sortOrder);
        return canvas;
    }

    /// An object with a rectangle under `parent`, on the interface layer.
    engine::GameObject* MakeRect(engine::GameObject& parent, const RectLayout& r,
                                 const std::string& name = "Rect") {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->SetLayer(engine::kUiLayer);
        o->GetNode().SetParent(&parent.GetNode(), false);
        auto* rect = o->AddComponent<engine::UiRect>();
        rect->SetAnchorMin(r.anchorMin);
        rect->SetAnchorMax(r.anchorMax);
        rect->SetPivot(r.pivot);
        rect->SetAnchoredPosition(r.position);
        rect->SetSizeDelta(r.size);
        return o;
    }

    engine::GameObject* MakeRect(engine::Component& parent, const RectLayout& r,
                                 const std::string& name = "Rect") {
        return MakeRect(parent.GetGameObject(), r, name);
    }

    engine::Image* MakeImage(engine::GameObject& parent, const RectLayout& r,
                             const std::string& name = "Image") {
        return MakeRect(parent, r, name)->AddComponent<engine::Image>();
    }
    engine::Image* MakeImage(engine::Component& parent, const RectLayout& r,
                             const std::string& name = "Image") {
        return MakeImage(parent.GetGameObject(), r, name);
    }

    /// A button with its image, `size` pixels, its lower-left corner at `corner` of a
    /// 720 x 1280 canvas.
    engine::Button* MakeButton(engine::Component& parent, glm::vec2 corner, glm::vec2 size,
                               const std::string& name = "Button") {
        engine::Image* image = MakeImage(parent, {{0, 0}, {0, 0}, {0, 0}, corner, size}, name);
        return image->GetGameObject().AddComponent<engine::Button>();
    }

    /// One frame with the pointer down or up at `position`.
    void PointerAt(bool down, glm::vec2 position) {
        host.Pointer().At(host.Frame() + 1, down, position);
        host.Step();
    }
    void Tap(glm::vec2 position) {
        PointerAt(true, position);
        PointerAt(false, position);
    }

    heartstring::HeadlessHost host;
    std::unique_ptr<engine::UiSystem> _ui;
};

}  // namespace ui_test
