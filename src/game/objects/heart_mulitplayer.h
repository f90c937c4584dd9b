#pragma once
// A multiplier tile of the flight finale. The first time the flying archer lands on it the
// level is won: the level's hearts times the tile's multiplier are announced through Landed.
#include "scene/component.h"
#include "scene/object.h"
#include "scene/static_event.h"
#include "scene/type_registry.h"
#include "ui/world_text.h"

namespace game {

class HeartMulitplayer final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// The flying archer landed on a tile: the hearts won ("heartstmp" x multiplier).
    static engine::StaticEvent<int> Landed;

    /// Sets the multiplier and the label "x" + value.
    void Init(int value);
    int Multiplier() const { return _multiplayer; }
    bool IsLanded() const { return _isLanded; }

    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    int _multiplayer = 1;
    engine::Handle<engine::WorldText> _multiplierText;
    bool _isLanded = false;
};

}  // namespace game
