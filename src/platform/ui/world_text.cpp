/*
 * Describes the label's stored fields for scene data and keeps its font size from going below
 * zero.
 */
#include "ui/world_text.h"

#include "base/log.h"
#include "scene/fields.h"

namespace engine {

const TypeInfo& WorldText::StaticType() {
    return DefineType<WorldText>("WorldText", [](FieldTable<WorldText>& t) {
        t.Field("_text", &WorldText::_text);
        t.Field("_fontSize", &WorldText::_fontSize);
        t.Field("_color", &WorldText::_color);
        t.Field("_alignment", &WorldText::_alignment);
    });
}

void WorldText::SetFontSize(float size) {
    // NaN fails this comparison too, so it is logged and refused like a negative size.
    if (!(size >= 0.0f)) {
        Log::Error("WorldText: a font size cannot be below 0", GetGameObject().Path());
        return;
    }
    _fontSize = size;
}

}  // namespace engine
