/*
 * Binds the text's fields to the names used in scene data and guards the one setter that can
 * refuse its value.
 */
#include "ui/screen_text.h"

#include "base/log.h"
#include "scene/fields.h"

namespace engine {

const TypeInfo& ScreenText::StaticType() {
    return DefineType<ScreenText>("ScreenText", [](FieldTable<ScreenText>& t) {
        t.Field("_color", &ScreenText::_color);
        t.Field("_raycastTarget", &ScreenText::_raycastTarget);
        t.Field("_text", &ScreenText::_text);
        t.Field("_fontSize", &ScreenText::_fontSize);
        t.Field("_alignment", &ScreenText::_alignment);
        t.Field("_shrinkToFit", &ScreenText::_shrinkToFit);
    });
}

void ScreenText::SetFontSize(float size) {
    // The negated test also refuses NaN, which fails every comparison; the previous size stays.
    if (!(size >= 0.0f)) {
        Log::Error("ScreenText: a font size cannot be below 0", GetGameObject().Path());
        return;
    }
    _fontSize = size;
}

}  // namespace engine
