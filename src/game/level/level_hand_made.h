#pragma once
// The root of every hand-made level template: where the archer starts.
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class LevelHandMade final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Where the player stands when the level begins; null when not authored.
    engine::Node* MainCharacterStartPos() const;

  private:
    engine::Handle<engine::GameObject> _mainCharacterStartPos;
};

}  // namespace game
