/*
 * Instantiates a template under its own object when it wakes, then writes the authored field
 * values into the copy. Awake refuses a template that is already on the shared chain of placements
 * in progress, since copies wake inside Instantiate and may hold placers of their own. ApplyFields
 * runs once Instantiate has returned and passes each entry to the field table of the component it
 * names. Anything a component worked out in its Awake therefore came from the template's values,
 * not from these.
 */
#include "game/look/template_placer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/log.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace engine {

// `_fields`: component type names, each with an object of field values.
template <>
struct FieldCodec<nlohmann::json> {
    // Checks every entry before assigning, so a failed read leaves v as it was: {"Lava": 3} is
    // refused because 3 is not an object. Whether the type and field names exist shows only in
    // ApplyFields.
    static bool Read(const nlohmann::json& j, nlohmann::json& v, FieldReadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("an object of component types", j);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!it.value().is_object())
                return ctx.Fail("an object of field values for '" + it.key() + "'", it.value());
        v = j;
        return true;
    }
    static void Write(const nlohmann::json& v, nlohmann::json& j) { j = v; }
    static void Copy(const nlohmann::json& s, nlohmann::json& d, const CloneMap&) { d = s; }
};

}  // namespace engine

namespace look {
namespace {

// Depth first: an object's own components, then each child with its whole subtree before the next
// sibling. The name must match exactly. Copies placed by nested placers are already children by
// then, so they are searched too.
engine::Component* FindByType(engine::GameObject& root, const std::string& type) {
    for (const auto& c : root.Components())
        if (c && c->IsAlive() && c->Type().name == type) return c.get();
    for (engine::Node* child : root.GetNode().Children())
        if (engine::Component* found = FindByType(child->Owner(), type)) return found;
    return nullptr;
}

}  // namespace

const engine::TypeInfo& TemplatePlacer::StaticType() {
    return engine::DefineType<TemplatePlacer>("TemplatePlacer",
                                              [](engine::FieldTable<TemplatePlacer>& t) {
                                                  t.Field("_template", &TemplatePlacer::_template);
                                                  t.Field("_fields", &TemplatePlacer::_fields);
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
    // With A placing B and B placing A, the chain holds A and B when A comes up again, and the
    // message reads A -> B -> A.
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
    // The push and pop must surround Instantiate, as nested placers test the chain within that
    // call. After the pop the same template can be placed again elsewhere.
    chain.push_back(_template.path);
    engine::GameObject* placed = engine::Instantiate(*t, &GetNode());
    chain.pop_back();
    _placed = placed;
    if (placed) ApplyFields(*placed);
}

void TemplatePlacer::ApplyFields(engine::GameObject& placed) const {
    if (!_fields.is_object()) return;
    for (auto it = _fields.begin(); it != _fields.end(); ++it) {
        engine::Component* c = FindByType(placed, it.key());
        // A missing type is logged and skipped; the remaining entries still apply.
        if (!c) {
            engine::Log::Error(
                "TemplatePlacer: '" + _template.path + "' has no " + it.key() + " to set fields on",
                GetGameObject().Path());
            continue;
        }
        engine::FieldReadContext ctx;
        if (!c->Type().fields || !c->Type().fields->Read(*c, it.value(), ctx))
            engine::Log::Error(
                "TemplatePlacer: " + it.key() + " of '" + _template.path + "': " + ctx.error,
                GetGameObject().Path());
    }
}

}  // namespace look
