/*
 * Registers the layout fields and answers size and screen queries by asking the layout code for
 * the object's frame.
 */
#include "ui/ui_rect.h"

#include "scene/fields.h"
#include "ui/layout.h"

namespace engine {

const TypeInfo& UiRect::StaticType() {
    return DefineType<UiRect>("UiRect", [](FieldTable<UiRect>& t) {
        t.Field("_anchorMin", &UiRect::_anchorMin);
        t.Field("_anchorMax", &UiRect::_anchorMax);
        t.Field("_pivot", &UiRect::_pivot);
        t.Field("_anchoredPosition", &UiRect::_anchoredPosition);
        t.Field("_sizeDelta", &UiRect::_sizeDelta);
    });
}

glm::vec2 UiRect::Size() const {
    // This is in the rectangle's own units; only ToPixels applies the frame's offset and scale.
    return layout::FrameOf(GetGameObject()).size;
}

PixelRect UiRect::ScreenRect() const {
    return layout::ToPixels(layout::FrameOf(GetGameObject()));
}

}  // namespace engine
