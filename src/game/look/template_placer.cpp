#include "game/look/template_placer.h"

#include "base/log.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace look {

const engine::TypeInfo& TemplatePlacer::StaticType() {
    return engine::DefineType<TemplatePlacer>("TemplatePlacer",
                                              [](engine::FieldTable<TemplatePlacer>& t) {
                                                  t.Field("_template", &TemplatePlacer::_template);
                                                  t.Field("_placed", &TemplatePlacer::_placed);
                                              });
}

void TemplatePlacer::Awake() {
    if (_placed.IsAlive()) return;  // a clone carries its copy along
    if (!_template.IsSet()) {
        engine::Log::Warning("TemplatePlacer: no template to place", GetGameObject().Path());
        return;
    }
    const engine::Template* t = _template.Get();
    if (!t) return;  // the loader has said why
    _placed = engine::Instantiate(*t, &GetNode());
}

}  // namespace look
