#pragma once
// The flight finale: the springboard hands the archer over to this behaviour, which
// launches it as a free body over the row of multiplier tiles. Every tap flaps the wings,
// one tap for every 10 hearts of the level, with a 1.5 s block after the first one. The
// tile it comes down on ends the level. Authored disabled on the player.
#include <glm/vec3.hpp>

#include "camera/camera_director.h"
#include "physics/rigid_body.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/screen_text.h"

namespace game {

class CharacterFly final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Launches the archer and sets up the taps from the level's hearts.
    void Init();
    /// Shows `taps` as "<n>TAPS", popping up and shrinking away.
    void SetTextTaps(int taps);
    /// One flap: the wing beat and a boost up and forward.
    void ApplyWingsForce();
    /// The wing beat of a flap.
    void AnimateWings();

    bool IsInitialized() const { return _isInitialized; }
    /// Taps left.
    int Taps() const { return taps; }
    bool CanTap() const { return _canTap; }
    /// Seconds gathered while tapping was blocked; never reset.
    float Timer() const { return _timer; }
    /// Seconds of the block after the first tap.
    static constexpr float kTapBlock = 1.5f;
    /// Hearts per tap.
    static constexpr int kHeartsPerTap = 10;

    void Update() override;

  private:
    engine::Node* Wing(bool left);

    engine::Handle<engine::RigidBody> _rigidbody;
    glm::vec3 _startVelocity{0.0f, 1.0f, 0.2f};
    glm::vec3 _wingsVelocity{0.0f, 0.5f, 0.2f};
    float _startVelocityStrength = 10.0f;
    float _wingsVelocityStrength = 20.0f;
    engine::Handle<engine::GameObject> _leftWing;
    engine::Handle<engine::GameObject> _rightWing;
    engine::Handle<engine::ScreenText> _taps;
    engine::Handle<engine::CameraDirector> _cb;
    bool _isMouseDown = false;
    bool _canTap = true;
    float _timer = 0.0f;
    int taps = 0;
    bool _isInitialized = false;
};

}  // namespace game
