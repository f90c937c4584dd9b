#pragma once
// Makes a lava pool's look (a PropLook of kind Lava on the same object) churn: the surface
// glows brighter and darker, and its bubbles drift round the pool, swell and burst in turn.
#include <glm/vec3.hpp>

#include <vector>

#include "render/mesh_renderer.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace look {

class LavaFlow final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    void Start() override;
    void Update() override;

  private:
    struct Bubble {
        engine::Handle<engine::MeshRenderer> renderer;
        glm::vec3 offset{0.0f};
        glm::vec3 size{0.0f};
    };

    /// Degrees per second the bubbles drift round the middle.
    float _swirl = 9.0f;
    /// Seconds from a bubble's rise to its burst.
    float _bubblePeriod = 2.4f;
    /// Seconds of one swell of the surface's glow.
    float _glowPeriod = 3.0f;
    engine::Handle<engine::MeshRenderer> _surface;
    float _surfaceGlow = 0.0f;
    std::vector<Bubble> _bubbles;
    float _time = 0.0f;
};

}  // namespace look
