#pragma once
// How the flight finale looks and sounds. While the archer flies: the flight camera (closer,
// lower and a little to the side, so the tiles stay big under it), the haze pushed far
// back so every tile keeps its colour, wind streaming past the archer, a ring on the tile
// where it will come down, and a pulsing "TAP!" beside the taps counter while taps are
// left. At a landing that wins hearts: a burst on the tile and the multiplier popping up
// big ("x23!"); one that wins none is not cheered. It only looks at the flight; the flight itself
// is the archer's.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "camera/virtual_camera.h"
#include "fx/particle_effect.h"
#include "render/lighting.h"
#include "render/mesh_renderer.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/screen_text.h"

namespace feel {

class FinaleLook final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The flight has begun and its look is on.
    bool Flying() const { return _flying; }
    /// The ring marking where the archer will come down, or null before the flight.
    engine::GameObject* LandingMarker() const { return _marker.Get(); }

  private:
    void BeginFlight();
    void ShowLanding(int hearts);
    void PlaceMarker();

    /// The archer, with its flight and body.
    engine::Handle<engine::GameObject> _player;
    /// A virtual camera object, inactive until the flight.
    engine::Handle<engine::GameObject> _flightCamera;
    engine::Handle<engine::Environment> _environment;
    /// Haze start and end during the flight, in units from the camera.
    glm::vec2 _flightFog{160.0f, 420.0f};
    /// "TAP!" beside the counter.
    engine::Handle<engine::ScreenText> _tapHint;
    /// The multiplier's pop at the landing.
    engine::Handle<engine::ScreenText> _landingPop;
    /// Height of the tiles' top, in units.
    float _tileTop = 0.3f;

    engine::Handle<engine::GameObject> _marker;
    engine::Handle<engine::GameObject> _lookTarget;
    glm::vec3 _baseOffset{0.0f};
    engine::Handle<engine::ParticleEffect> _wind;
    bool _flying = false;
    bool _landed = false;
    float _time = 0.0f;
    int _landedHandler = 0;
};

}  // namespace feel
