/*
 * Walks the object tree of each outermost canvas depth first, carrying down the current frame,
 * sort order and pass-through state, and records the graphics whose pixel rectangle contains the
 * point. One counter runs across all the canvases, so indices from different trees stay
 * comparable. The hits are then sorted topmost first, and the yes-or-no queries are answered from
 * the same walk.
 */
#include "ui/raycast.h"

#include <algorithm>

#include "input/pointer.h"
#include "scene/world.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/layout.h"
#include "ui/ui_rect.h"

namespace engine {
namespace {

struct Walk {
    glm::vec2 point;
    std::vector<ControlHit>* hits;
    int drawIndex = 0;
};

void Visit(Walk& w, const GameObject& o, const layout::Frame& outer, int sortOrder, bool passes,
           bool isRoot) {
    if (!o.IsAlive() || !o.ActiveSelf()) return;
    layout::Frame frame = outer;
    // A root arrives with its canvas frame and sort order already set by Raycast, so only a canvas
    // further down replaces them, for its own subtree.
    if (const Canvas* nested = isRoot ? nullptr : o.GetComponent<Canvas>()) {
        if (!nested->Enabled()) return;
        frame = layout::RootFrame(nested);
        sortOrder = nested->SortOrder();
    } else if (const UiRect* rect = isRoot ? nullptr : o.GetComponent<UiRect>()) {
        const glm::vec3 s = o.GetNode().LocalScale();
        frame = layout::ChildFrame(outer, *rect, {s.x, s.y});
    }
    if (const CanvasGroup* g = o.GetComponent<CanvasGroup>();
        g && g->Enabled() && !g->BlocksRaycasts())
        passes = true;

    bool contains = false;
    bool measured = false;
    for (const auto& c : o.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (!graphic || !graphic->IsAlive() || !graphic->Enabled()) continue;
        // Counted before the raycast filters, so graphics that cannot be hit still take their
        // place in the order.
        const int index = w.drawIndex++;
        if (passes || !graphic->RaycastTarget()) continue;
        // The graphics of one object share its frame, so the point is tested once, and only when a
        // candidate needs it.
        if (!measured) {
            contains = layout::ToPixels(frame).Contains(w.point);
            measured = true;
        }
        if (!contains) continue;
        w.hits->push_back(
            {Handle<Graphic>(graphic), Handle<GameObject>(&o), o.Layer(), sortOrder, index});
    }
    for (const Node* child : o.GetNode().Children())
        Visit(w, child->Owner(), frame, sortOrder, passes, false);
}

}  // namespace

void Ui::Raycast(glm::vec2 screenPoint, std::vector<ControlHit>& hits) {
    hits.clear();
    std::vector<const Canvas*> canvases;
    Canvas::OutermostInHierarchyOrder(canvases);

    Walk w{screenPoint, &hits};
    for (const Canvas* c : canvases)
        Visit(w, c->GetGameObject(), layout::RootFrame(c), c->SortOrder(), false, true);
    std::stable_sort(hits.begin(), hits.end(), [](const ControlHit& a, const ControlHit& b) {
        // Sort order outweighs the index: order 5 with index 2 comes before order 0 with index 9.
        if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
        return a.drawIndex > b.drawIndex;
    });
}

std::vector<ControlHit> Ui::Raycast(glm::vec2 screenPoint) {
    std::vector<ControlHit> hits;
    Raycast(screenPoint, hits);
    return hits;
}

bool Ui::IsOverControl(glm::vec2 screenPoint) {
    static std::vector<ControlHit> hits;  // reused: asked on every press
    Raycast(screenPoint, hits);
    // Looks at the whole list, not just the front: an interface control covered by a control of
    // another layer still counts.
    const bool over = std::any_of(hits.begin(), hits.end(),
                                  [](const ControlHit& h) { return h.layer == kUiLayer; });
    hits.clear();
    return over;
}

bool Ui::IsPointerOverControl() {
    return IsOverControl(Pointer::State().position);
}

}  // namespace engine
