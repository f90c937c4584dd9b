#include "render/screen_controls.h"

#include <algorithm>

#include "base/log.h"
#include "scene/world.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/screen_text.h"
#include "ui/ui_rect.h"

namespace engine {

struct FrameState {
    layout::Frame frame;
};

namespace {

void HierarchyPath(const Node& node, std::vector<int>& path) {
    path.clear();
    const Node* n = &node;
    for (; n->Parent(); n = n->Parent()) path.push_back(n->SiblingIndex());
    const auto& roots = n->Owner().GetWorld().Roots();
    const auto it = std::find(roots.begin(), roots.end(), &n->Owner());
    path.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(path.begin(), path.end());
}

bool HasCanvasAbove(const Canvas& canvas) {
    for (const Node* n = canvas.GetNode().Parent(); n; n = n->Parent())
        if (n->Owner().GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void ScreenControlCollector::Visit(const GameObject& o, const FrameState& outer, int sortOrder,
                                   bool isRoot) {
    if (!o.IsAlive() || !o.ActiveSelf()) return;
    FrameState state = outer;
    if (const Canvas* nested = isRoot ? nullptr : o.GetComponent<Canvas>()) {
        if (!nested->Enabled()) return;
        state.frame = layout::RootFrame(nested);
        sortOrder = nested->SortOrder();
    } else if (const UiRect* rect = isRoot ? nullptr : o.GetComponent<UiRect>()) {
        const glm::vec3 s = o.GetNode().LocalScale();
        state.frame = layout::ChildFrame(outer.frame, *rect, {s.x, s.y});
    }
    for (const auto& c : o.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (!graphic || !graphic->IsAlive() || !graphic->Enabled()) continue;
        const float textScale = state.frame.canvasScale * state.frame.scale.y;
        _items.push_back(
            {graphic, layout::ToPixels(state.frame), textScale, sortOrder, _drawIndex++});
    }
    for (const Node* child : o.GetNode().Children()) Visit(child->Owner(), state, sortOrder, false);
}

void ScreenControlCollector::WarnUnknownSprite(const std::string& path) {
    if (std::find(_warned.begin(), _warned.end(), path) != _warned.end()) return;
    _warned.push_back(path);
    Log::Warning("Renderer: no picture '" + path + "'; drawn as a plain rectangle");
}

void ScreenControlCollector::Collect(const Font* font, const SpriteAtlas& atlas,
                                     OverlayBatch& out) {
    World* world = World::CurrentOrNull();
    if (!world) return;
    _roots.clear();
    for (const Handle<Canvas>& h : Canvas::EnabledCanvases()) {
        const Canvas* c = h.Get();
        if (!c || !c->IsActiveAndEnabled() || HasCanvasAbove(*c)) continue;
        if (&c->GetGameObject().GetWorld() != world) continue;
        _roots.push_back({c, {}});
        HierarchyPath(c->GetNode(), _roots.back().path);
    }
    std::sort(_roots.begin(), _roots.end(),
              [](const Root& a, const Root& b) { return a.path < b.path; });

    _items.clear();
    _drawIndex = 0;
    for (const Root& r : _roots)
        Visit(r.canvas->GetGameObject(), FrameState{layout::RootFrame(r.canvas)},
              r.canvas->SortOrder(), true);
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.drawIndex < b.drawIndex;
    });

    for (const Item& item : _items) {
        const float alpha = item.graphic->EffectiveAlpha();
        if (alpha <= 0.0f) continue;
        glm::vec4 color = item.graphic->Color();
        color.a = alpha;
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            const Sprite& sprite = image->Sprite();
            const SpriteFrame* frame = sprite.IsSet() ? atlas.Find(sprite.path) : nullptr;
            if (sprite.IsSet() && !frame) WarnUnknownSprite(sprite.path);
            // The atlas is drawn at twice the reference resolution.
            if (frame)
                out.AddPicture(item.rect, *frame, color, item.textScale * 0.5f);
            else
                out.AddRect(item.rect, color);
        } else if (const auto* text = dynamic_cast<const ScreenText*>(item.graphic)) {
            if (!font || text->Text().empty()) continue;
            out.AddText(*font, text->Text(), text->FontSize() * item.textScale, item.rect,
                        text->Alignment(), true, color);
        }
    }
}

}  // namespace engine
