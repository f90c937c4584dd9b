#include "game/aim/rope.h"

#include "game/aim/rope_pair.h"
#include "scene/fields.h"

namespace game {

const engine::TypeInfo& Rope::StaticType() {
    return engine::DefineType<Rope>("Rope", [](engine::FieldTable<Rope>& t) {
        t.Field("_ropePair", &Rope::_ropePair);
        t.Field("rope", &Rope::rope);
        t.Field("att1", &Rope::att1);
        t.Field("att2", &Rope::att2);
        t.Field("cursor", &Rope::cursor);
    });
}

RopePair* Rope::Pair() const { return _ropePair.Get(); }
void Rope::AttachRopeFirst(engine::RopeCollider*, const engine::RaycastHit&) {}
engine::Routine Rope::AttachRopeFirstCr(engine::Handle<engine::RopeCollider>, engine::RaycastHit) { co_return; }
void Rope::AttachRopeSecond(engine::RopeCollider*, const engine::RaycastHit&) {}
engine::TweenHandle Rope::ChangeRopeLengthToMin(float, float, std::function<void()>) { return {}; }
void Rope::OnEnable() {}

}  // namespace game
