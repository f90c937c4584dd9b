#pragma once
// The flight finale: the springboard hands the archer over to this behaviour, which flies it
// over the row of multiplier tiles. Authored disabled on the player.
#include "scene/component.h"
#include "scene/type_registry.h"

namespace game {

class CharacterFly final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Takes over from the aiming behaviour at the end of the level.
    void Init();
    bool IsInitialized() const { return _isInitialized; }

  private:
    bool _isInitialized = false;
};

}  // namespace game
