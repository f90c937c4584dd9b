#pragma once
// A pop-up target beside the road: it lies flat until the archer comes near, then swings
// up. A rope end pinned to it pays like a merged couple (ten hearts and the red heart),
// knocks it down again and takes the archer's rope away, so the next shot starts afresh.
// It learns of pins from the rope pair's events, not from contacts, and never harms.
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class CharacterAim;
class Target;

class ArcherTarget final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Handler of both attachment events: `obj` is what a rope end has just pinned.
    void FirstObjectAttached(Target* obj);

    /// The target has swung up (the archer entered the trigger volume).
    bool IsShowed() const { return _isShowed; }
    /// A rope end has pinned it; it reacts to nothing more.
    bool IsHit() const { return _isHit; }
    /// The part that swings, carrying the Target a rope end pins; null when not authored.
    engine::GameObject* Board() const { return _target.Get(); }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void Unsubscribe();

    engine::Handle<engine::GameObject> _target;
    bool _isShowed = false;
    engine::Handle<CharacterAim> _character;
    bool _isHit = false;
    int _firstHandler = 0;
    int _secondHandler = 0;
};

}  // namespace game
