#pragma once
// A proximity trigger: switches an object on, once, when the tracked node (the player)
// comes within its distance of the trigger's own position.
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class EnableGameobjectOnDistance final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Arms the trigger: `enableObject` is switched on when `trackObject` comes near.
    void Init(engine::GameObject* enableObject, engine::GameObject* trackObject);
    bool WasEnabled() const { return _wasEnabled; }
    bool IsInited() const { return _isInited; }
    /// Switch-on distance in world units.
    float DistanceToEnable() const { return _distanceToEnable; }

    void Update() override;

  private:
    engine::Handle<engine::GameObject> _objectToEnable;
    engine::Handle<engine::GameObject> _objectToTrackDistance;
    float _distanceToEnable = 25.0f;
    bool _wasEnabled = false;
    bool _isInited = false;
};

}  // namespace game
