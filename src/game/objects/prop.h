#pragma once
// A loose physics object that a rope can drag once one of its ends pins it.
#include "rope/rope_body.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class Prop final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Authoring command: takes the rope body of the same object.
    void Test();
    /// Lets the rope's particles push and pull the object.
    void EnableColliders();
    engine::RopeBody* RopeBody() const { return _ropeBody.Get(); }

  private:
    engine::Handle<engine::RopeBody> _ropeBody;
};

}  // namespace game
