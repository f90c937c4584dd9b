/*
 * Registers an image's fields, listing the colour and raycast switch inherited from Graphic beside
 * its own sprite.
 */
#include "ui/image.h"

#include "scene/fields.h"

namespace engine {

const TypeInfo& Image::StaticType() {
    return DefineType<Image>("Image", [](FieldTable<Image>& t) {
        t.Field("_color", &Image::_color);
        t.Field("_raycastTarget", &Image::_raycastTarget);
        t.Field("_sprite", &Image::_sprite);
    });
}

}  // namespace engine
