#pragma once
// The screen controls of the current world as quads, in drawing order: canvases by sort
// order (lower first) and then by hierarchy, the controls of a canvas in hierarchy order,
// so that what the control raycast finds on top is also drawn on top. Each graphic is
// drawn with its effective alpha (its colour's alpha times its groups').
#include <string>
#include <vector>

#include "render/overlay_batch.h"
#include "render/text_layout.h"

namespace engine {

class ScreenControlCollector {
  public:
    /// Appends every shown control to `out`; texts need `font` (null: they are skipped).
    void Collect(const Font* font, const SpriteAtlas& atlas, OverlayBatch& out);

  private:
    struct Item {
        const class Graphic* graphic;
        PixelRect rect;
        float textScale;  // screen pixels per canvas unit of the text's size
        int sortOrder;
        int drawIndex;
    };
    void Visit(const class GameObject& o, const struct FrameState& frame, int sortOrder,
               bool isRoot);
    void WarnUnknownSprite(const std::string& path);

    std::vector<Item> _items;
    std::vector<const class Canvas*> _canvases;
    std::vector<std::string> _warned;
    std::vector<TextQuad> _measure;  // kept between frames: no allocation per text
    int _drawIndex = 0;
};

}  // namespace engine
