#pragma once
// The camera director, on the main camera's object: each update it picks the live virtual
// camera of highest priority and puts its own node there. When the pick changes it blends
// from what the screen shows to the new camera over that camera's blend time, with an
// in-out ease; the first camera, and one with a blend time of 0, is cut to at once.
//
// It runs at the frame loop's CameraDirector stage (after late update), or at the end of
// each fixed step when set to, so that a camera following a physics body moves with it.
#include "camera/virtual_camera.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

class FrameLoop;

class CameraDirector final : public Behaviour {
  public:
    static const TypeInfo& StaticType();

    /// Moves the director's updates to the end of each fixed step (true) or back to the
    /// frame (false).
    void SetUpdateInFixedStep(bool inFixedStep);
    bool UpdatesInFixedStep() const { return _updateInFixedStep; }

    /// The camera shown or being blended to, or null.
    VirtualCamera* ActiveCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }

    /// Picks the camera and moves this object's node, `seconds` further into a blend.
    /// The frame loop calls it; tests and tools may too.
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

  private:
    VirtualCamera* Pick() const;

    bool _updateInFixedStep = false;
    Handle<VirtualCamera> _live;
    Handle<VirtualCamera> _from;  // blended from while it lives; else _fromPose stays put
    CameraPose _fromPose;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
    bool _blending = false;
    FrameLoop* _loop = nullptr;
    int _systemId = 0;
};

}  // namespace engine
