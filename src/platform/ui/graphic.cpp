/*
 * Derives a graphic's drawn opacity from the groups around it and its screen rectangle from the
 * layout frames.
 */
#include "ui/graphic.h"

#include <algorithm>

#include "scene/game_object.h"
#include "ui/canvas_group.h"
#include "ui/layout.h"

namespace engine {

float Graphic::EffectiveAlpha() const {
    float alpha = std::clamp(_color.a, 0.0f, 1.0f);
    // Starts at the graphic's own node: a tint alpha of 0.8 under groups of 0.5 and 0.5 gives 0.2.
    for (const Node* n = &GetNode(); n; n = n->Parent())
        if (const CanvasGroup* g = n->Owner().GetComponent<CanvasGroup>(); g && g->Enabled())
            alpha *= g->Alpha();
    return alpha;
}

PixelRect Graphic::ScreenRect() const {
    return layout::ToPixels(layout::FrameOf(GetGameObject()));
}

}  // namespace engine
