/*
 * Calls StaticType on each listed type so that its description is defined; a new control type for
 * scene files needs a line here.
 */
#include "ui/ui_types.h"

#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/image.h"
#include "ui/screen_text.h"
#include "ui/ui_rect.h"
#include "ui/world_text.h"

namespace engine {

void RegisterUiTypes() {
    Canvas::StaticType();
    UiRect::StaticType();
    Image::StaticType();
    ScreenText::StaticType();
    WorldText::StaticType();
    Button::StaticType();
    CanvasGroup::StaticType();
}

}  // namespace engine
