#pragma once
// The springboard at the end of a level: when the archer walks into its trigger volume it
// bounces and hands the archer over to the flight finale.
#include "scene/component.h"
#include "scene/type_registry.h"

namespace game {

class Trampline final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Times it has launched the archer.
    int Launches() const { return _launches; }

    void OnTriggerEnter(engine::Collider& other) override;

  private:
    int _launches = 0;
};

}  // namespace game
