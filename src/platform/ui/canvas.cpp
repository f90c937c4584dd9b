/*
 * Works out how canvas units map to screen pixels and which canvases are outermost. OnEnable and
 * OnDisable keep one shared list of handles in switch-on order; OutermostInHierarchyOrder filters
 * that list to the current world and sorts it by position in the tree. ScaleFactor is computed
 * anew from the fields and the screen size at each call, so no cached scale has to be refreshed.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/screen.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace engine {
namespace {
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}

// Sibling indices from the root down; roots count in the world's order.
void HierarchyPath(const Node& node, std::vector<int>& path) {
    path.clear();
    const Node* n = &node;
    for (; n->Parent(); n = n->Parent()) path.push_back(n->SiblingIndex());
    const auto& roots = n->Owner().GetWorld().Roots();
    const auto it = std::find(roots.begin(), roots.end(), &n->Owner());
    // The root's index leads after the reversal: the second child of the first root gets {0, 1}.
    path.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(path.begin(), path.end());
}

// Counts disabled canvases too, so a nested canvas does not become outermost when the one around
// it is switched off.
bool HasCanvasAbove(const Canvas& canvas) {
    for (const Node* n = canvas.GetNode().Parent(); n; n = n->Parent())
        if (n->Owner().GetComponent<Canvas>()) return true;
    return false;
}
}  // namespace

const TypeInfo& Canvas::StaticType() {
    return DefineType<Canvas>("Canvas", [](FieldTable<Canvas>& t) {
        t.Field("_scaleMode", &Canvas::_scaleMode);
        t.Field("_referenceResolution", &Canvas::_referenceResolution);
        t.Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight);
        t.Field("_scaleFactor", &Canvas::_scaleFactor);
        t.Field("_sortOrder", &Canvas::_sortOrder);
    });
}

float Canvas::ScaleFactor() const {
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize)
        return _scaleFactor > 0 ? _scaleFactor : 1.0f;
    const glm::vec2 screen = Screen::Size();
    // The fields are registered in StaticType without the setters' checks, so the ranges are
    // enforced again here; a reference of 0 would divide by zero.
    const glm::vec2 reference = glm::max(_referenceResolution, glm::vec2(1.0f));
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space makes a screen twice as wide and half as tall come out at 1.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // With a 720x1280 reference and a 1440x1280 screen the logs are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const {
    return Screen::Size() / ScaleFactor();
}

void Canvas::SetReferenceResolution(glm::vec2 pixels) {
    // Written as a negation so that NaN, which fails both comparisons, is refused as well.
    if (!(pixels.x >= 1.0f && pixels.y >= 1.0f)) {
        Log::Error("Canvas: a reference resolution needs at least one pixel each way",
                   GetGameObject().Path());
        return;
    }
    _referenceResolution = pixels;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (!std::isfinite(match)) {
        Log::Error("Canvas: the width-or-height match must be a number", GetGameObject().Path());
        return;
    }
    _matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
}

void Canvas::SetConstantScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::Error("Canvas: a scale factor must be above 0", GetGameObject().Path());
        return;
    }
    _scaleFactor = factor;
}

bool Canvas::IsShown() const {
    if (!IsActiveAndEnabled()) return false;
    for (const Node* n = GetNode().Parent(); n; n = n->Parent())
        if (const Canvas* above = n->Owner().GetComponent<Canvas>(); above && !above->Enabled())
            return false;
    return true;
}

const std::vector<Handle<Canvas>>& Canvas::EnabledCanvases() {
    return Registry();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    const Handle<Canvas> self(this);
    r.erase(std::remove(r.begin(), r.end(), self), r.end());
}

void Canvas::OutermostInHierarchyOrder(std::vector<const Canvas*>& out) {
    out.clear();
    World* world = World::CurrentOrNull();
    if (!world) return;
    struct Root {
        const Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Root> roots;
    for (const Handle<Canvas>& h : EnabledCanvases()) {
        const Canvas* c = h.Get();
        if (!c || !c->IsActiveAndEnabled() || HasCanvasAbove(*c)) continue;
        // Paths count from the roots of the canvas's own world, so those of two worlds cannot be
        // compared.
        if (&c->GetGameObject().GetWorld() != world) continue;
        roots.push_back({c, {}});
        HierarchyPath(c->GetNode(), roots.back().path);
    }
    // Paths compare element by element, which gives depth-first order: {0, 1} comes before {0, 2},
    // and both before {1}.
    std::sort(roots.begin(), roots.end(),
              [](const Root& a, const Root& b) { return a.path < b.path; });
    for (const Root& r : roots) out.push_back(r.canvas);
}

}  // namespace engine
