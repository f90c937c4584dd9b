#pragma once
// A rope body: how the ropes treat the physics body on the same object. While it is
// kinematic for particles, ropes follow the body and collide with it without pushing it;
// otherwise rope ends pinned to it and rope segments that touch it pull and push it. A
// dynamic body without a rope body is pushed and pulled.
#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

class RigidBody;

class RopeBody final : public Component {
  public:
    static const TypeInfo& StaticType();
    RopeBody() = default;

    /// True: ropes never move the body.
    bool KinematicForParticles() const { return _kinematicForParticles; }
    void SetKinematicForParticles(bool kinematic) { _kinematicForParticles = kinematic; }

  private:
    bool _kinematicForParticles = true;
};

/// Whether ropes may push and pull `body`: it is simulated (dynamic, in a physics world)
/// and its object carries no rope body that is kinematic for particles.
bool RopesMoveBody(const RigidBody& body);
/// As RopesMoveBody, with the body's InverseMass already read.
bool RopesMoveBody(const RigidBody& body, float inverseMass);

}  // namespace engine
