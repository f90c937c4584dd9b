#include "game/objects/prop.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& Prop::StaticType() {
    return engine::DefineType<Prop>("Prop", [](engine::FieldTable<Prop>& t) {
        t.Field("_ropeBody", &Prop::_ropeBody);
    });
}

void Prop::Test() {}
void Prop::EnableColliders() {}

}  // namespace game
