#pragma once
// Small behaviours a scene may carry: a ring of clones for checking a layout, the frame-rate
// cap, a slow-motion switch for a control, and a pusher that knocks characters limp.
#include "scene/component.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace game {

/// Clones `_cube` `numObjects` times on a circle of `radius` units about the world origin in
/// the xy plane, the first at (0, radius, 0), each next one turned further toward +x.
class CircleTest final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    void Start() override;

  private:
    engine::TemplateRef _cube;
    float numObjects = 0.0f;
    float radius = 1.0f;
};

/// Caps the frame rate at 60 frames per second when the scene starts.
class NewFps final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    void Start() override;
};

/// Slow motion at a quarter of normal speed, or back to normal. A scene reload keeps it.
class SlowmoToggler final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    void Slowmo(bool slowmo);
    /// Game time per real time while slowed.
    static constexpr float kSlowScale = 0.25f;
};

/// Lets every character that this object's colliders bump into go limp, as a ragdoll that
/// can then be pushed about (the finger playground's people).
class RagdollOnTouch final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
