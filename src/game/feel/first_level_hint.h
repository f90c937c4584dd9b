#pragma once
// The newcomer's hint on the first level: a hand on the screen presses, drags up to aim and
// lets go to shoot, over and over, while the archer is not aiming. It is gone once the
// player has shot twice, and the save remembers that ("aim_hint_done"), so it never comes
// back, not on a replay of the first level either.
#include "game/aim/character_aim.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/image.h"
#include "ui/screen_text.h"

namespace feel {

class FirstLevelHint final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// The save's key that marks the hint as learnt (int, 1 once learnt).
    static constexpr const char* kLearntKey = "aim_hint_done";

    void Start() override;
    void Update() override;

    /// The hint is on screen now.
    bool Showing() const;

  private:
    void Show(bool shown);

    engine::Handle<game::CharacterAim> _player;
    engine::Handle<engine::Image> _hand;
    engine::Handle<engine::ScreenText> _label;
    /// Shots after which the hint is learnt.
    int _shotsToLearn = 2;
    /// Seconds of one press, drag and release of the hand.
    float _loopSeconds = 1.6f;
    /// How far the hand drags up, in canvas units.
    float _dragDistance = 170.0f;

    bool _active = false;
    int _shots = 0;
    int _lastLaunch = 0;
    float _time = 0.0f;
    glm::vec2 _start{0.0f};
};

}  // namespace feel
