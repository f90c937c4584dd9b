/*
 * Records what the engine calls on the test components and ties their fields to the names used in
 * scene data. Each probe hook goes through Probe::Hook, which appends to one shared log before
 * running any callbacks; Hooks and Of then filter that log by hook or by object name. The log and
 * the global callback outlive a single test, so entries stay until someone clears them.
 */
#include "scene/probe.h"

#include <stdexcept>

#include "scene/fields.h"
#include "scene/game_object.h"

namespace scenetest {

void RegisterTestTypes() {
    Probe::StaticType();
    Linker::StaticType();
}

std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> Hooks(std::initializer_list<std::string_view> hooks) {
    std::vector<std::string> out;
    for (const std::string& entry : HookLog()) {
        // Cuts at the last dot, so an object name may hold dots itself: "a.b.Update" gives
        // "Update".
        const std::string_view hook = std::string_view(entry).substr(entry.rfind('.') + 1);
        bool wanted = hooks.size() == 0;
        for (std::string_view h : hooks) wanted = wanted || h == hook;
        if (wanted) out.push_back(entry);
    }
    return out;
}

std::function<void(Probe&, std::string_view)>& AnyHook() {
    static std::function<void(Probe&, std::string_view)> hook;
    return hook;
}

std::vector<std::string> Of(std::string_view name) {
    std::vector<std::string> out;
    for (const std::string& entry : HookLog()) {
        const std::size_t dot = entry.rfind('.');
        if (std::string_view(entry).substr(0, dot) == name) out.push_back(entry.substr(dot + 1));
    }
    return out;
}

const engine::TypeInfo& Probe::StaticType() {
    return engine::DefineType<Probe>("TestProbe", [](engine::FieldTable<Probe>& t) {
        t.Field("_value", &Probe::_value);
        t.Field("_target", &Probe::_target);
    });
}

// The owner outlives its components while it is freed, so its name is still there.
Probe::~Probe() {
    HookLog().push_back(GetGameObject().Name() + ".~");
}

// The order matters: the entry is logged first, so it is there even if a callback or the requested
// throw cuts the hook short. The probe's own callback runs before the global one, and the throw
// comes last.
void Probe::Hook(std::string_view hook) {
    HookLog().push_back(GetGameObject().Name() + "." + std::string(hook));
    if (auto it = on.find(hook); it != on.end()) it->second(*this);
    if (AnyHook()) AnyHook()(*this, hook);
    if (throwIn == hook) throw std::runtime_error("probe failure in " + std::string(hook));
}

void Leg::Describe(engine::FieldTable<Leg>& t) {
    t.Field("_length", &Leg::_length);
    t.Field("_foot", &Leg::_foot);
    t.Field("_probes", &Leg::_probes);
}

const engine::TypeInfo& Linker::StaticType() {
    return engine::DefineType<Linker>("TestLinker", [](engine::FieldTable<Linker>& t) {
        t.Field("_flag", &Linker::_flag);
        t.Field("_count", &Linker::_count);
        t.Field("_speed", &Linker::_speed);
        t.Field("_label", &Linker::_label);
        t.Field("_mode", &Linker::_mode);
        t.Field("_offset", &Linker::_offset);
        t.Field("_turn", &Linker::_turn);
        t.Field("_object", &Linker::_object);
        t.Field("_probe", &Linker::_probe);
        t.Field("_list", &Linker::_list);
        t.Field("_leg", &Linker::_leg);
        t.Field("_legs", &Linker::_legs);
        t.Field("_prefab", &Linker::_prefab);
    });
}

}  // namespace scenetest
