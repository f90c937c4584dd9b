/*
 * Registers a group's fields and guards its alpha, which Graphic::EffectiveAlpha multiplies in.
 */
#include "ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "scene/fields.h"

namespace engine {

const TypeInfo& CanvasGroup::StaticType() {
    return DefineType<CanvasGroup>("CanvasGroup", [](FieldTable<CanvasGroup>& t) {
        t.Field("_alpha", &CanvasGroup::_alpha);
        t.Field("_interactable", &CanvasGroup::_interactable);
        t.Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts);
    });
}

void CanvasGroup::SetAlpha(float alpha) {
    // std::clamp would let NaN through, since its comparisons are all false, and EffectiveAlpha
    // would carry it to the graphics below.
    if (std::isnan(alpha)) {
        Log::Error("CanvasGroup: alpha must be a number", GetGameObject().Path());
        return;
    }
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace engine
