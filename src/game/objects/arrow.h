#pragma once
// A flying or stuck arrow. It tells when it touches something tagged "StickObject", and
// nothing follows from that: an arrow's work is done by the rope it carries.
#include "scene/component.h"
#include "scene/type_registry.h"

namespace game {

class Arrow final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
