#include "game/look/template_placer.h"

#include <algorithm>
#include <string>
#include <vector>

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

namespace {
// The templates whose copies are being placed right now, outermost first. A copy wakes
// inside its placement, so a template that places itself, directly or through others,
// would nest copies until the stack runs out.
std::vector<std::string>& PlacingChain() {
    static std::vector<std::string> chain;
    return chain;
}
}  // namespace

void TemplatePlacer::Awake() {
    if (_placed.IsAlive()) return;  // a clone carries its copy along
    if (!_template.IsSet()) {
        engine::Log::Warning("TemplatePlacer: no template to place", GetGameObject().Path());
        return;
    }
    std::vector<std::string>& chain = PlacingChain();
    if (std::find(chain.begin(), chain.end(), _template.path) != chain.end()) {
        std::string cycle;
        for (const std::string& path : chain) cycle += path + " -> ";
        engine::Log::Error("TemplatePlacer: '" + _template.path +
                               "' would place itself without end (" + cycle + _template.path +
                               "); not placed",
                           GetGameObject().Path());
        return;
    }
    const engine::Template* t = _template.Get();
    if (!t) return;  // the loader has said why
    chain.push_back(_template.path);
    _placed = engine::Instantiate(*t, &GetNode());
    chain.pop_back();
}

}  // namespace look
