#include "game/objects/gate.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& Key::StaticType() {
    return engine::DefineType<Key>("Key", [](engine::FieldTable<Key>& t) {
        t.Field("_rigidbody", &Key::_rigidbody);
    });
}

const engine::TypeInfo& Gate::StaticType() {
    return engine::DefineType<Gate>("Gate", [](engine::FieldTable<Gate>& t) {
        t.Field("_gateL", &Gate::_gateL);
        t.Field("_gateR", &Gate::_gateR);
        t.Field("_key", &Gate::_key);
        t.Field("_collider", &Gate::_collider);
        t.Field("_keyTarget", &Gate::_keyTarget);
        t.Field("_particle1", &Gate::_particle1);
        t.Field("_particle2", &Gate::_particle2);
        t.Field("_isManual", &Gate::_isManual);
    });
}

void Key::FlyToGate(engine::Node&) {}
engine::Routine Key::FlyToGateCr(engine::Handle<engine::GameObject>) { co_return; }
void Gate::OpenGates() {}
engine::Routine Gate::OpenGatesCr() { co_return; }
void Gate::Start() {}

}  // namespace game
