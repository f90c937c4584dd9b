#pragma once
// A sound and a visible answer for each of the game's events: a chime and a burst in the
// couple's colour at a merge, a whoosh at each wing beat of the flight, the jingle at the
// landing that wins the level, and a sad sting with a short camera shake when the archer
// falls. Under the win and lose sounds the music ducks for a moment and comes back. It
// only listens and looks: what the events do is the game's.
#include <glm/vec3.hpp>

#include "camera/camera_director.h"
#include "game/aim/character_aim.h"
#include "game/ui/fly_likes_panel.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace feel {

class EventAnswers final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Lowers the music to `_duckTo` of its volume for `seconds`, then brings it back.
    void DuckMusic(float seconds);
    /// The music is ducked now.
    bool Ducking() const { return _duckLeft > 0.0f; }

  private:
    void Merged(game::FlyLikesPanel::GenderMerge kind);
    void Shake(float seconds);

    engine::Handle<game::CharacterAim> _player;
    engine::Handle<engine::CameraDirector> _director;
    /// Share of the music's volume left while it ducks.
    float _duckTo = 0.3f;
    /// How far the camera shakes at a fall, in units.
    float _shakeAmount = 0.25f;

    float _duckLeft = 0.0f;
    float _musicVolume = 1.0f;
    float _shakeLeft = 0.0f;
    float _time = 0.0f;
    engine::Handle<engine::VirtualCamera> _shaken;
    glm::vec3 _shakeRest{0.0f};
    bool _wasDead = false;
    int _lastTaps = -1;
    int _mergedHandler = 0;
    int _landedHandler = 0;
};

}  // namespace feel
