#pragma once
// How aiming reads. The marker is a ring drawn over the world on the screen, so the
// archer's body never hides it: it sits on what the aim cast meets, keeps a readable size
// whatever the marker's scale, and fades while the aim cools down after a shot instead of
// covering the target. Whatever the cast meets glows, so the player knows what the
// release will pin. When a rope end arrives, a spark flies at a pin on a target and a puff
// rises where a shot that pinned nothing in particular ends.
#include <glm/vec3.hpp>
#include <vector>

#include "game/aim/character_aim.h"
#include "render/mesh_renderer.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/canvas.h"
#include "ui/image.h"

namespace game {
class Target;
}

namespace feel {

class AimLook final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// The object glowing under the aim, or null.
    engine::GameObject* Highlighted() const { return _highlighted.Get(); }

  private:
    void Highlight(engine::GameObject* target);
    void Pinned(game::Target* target, bool first);

    engine::Handle<game::CharacterAim> _player;
    /// The canvas the ring is drawn on, for its scale.
    engine::Handle<engine::Canvas> _canvas;
    /// The ring and its middle dot: images on that canvas, anchored at its lower left.
    engine::Handle<engine::Image> _ring;
    engine::Handle<engine::Image> _dot;
    /// The ring's side in canvas units at the marker's smallest and largest scale.
    float _minSize = 64.0f;
    float _maxSize = 120.0f;
    /// Seconds over which the ring fades after a release, and the alpha it keeps then.
    float _fadeSeconds = 0.35f;
    float _cooledAlpha = 0.3f;

    struct Glow {
        engine::Handle<engine::MeshRenderer> renderer;
        /// As the object had them before the glow.
        float emission;
        glm::vec4 color;
        /// The colour the glow gave it last.
        glm::vec4 shown;
    };
    engine::Handle<engine::GameObject> _highlighted;
    std::vector<Glow> _glows;
    float _sinceRelease = 0.0f;
    float _time = 0.0f;
    int _firstHandler = 0;
    int _secondHandler = 0;
};

}  // namespace feel
