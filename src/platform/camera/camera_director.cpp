#include "camera/camera_director.h"

#include <algorithm>

#include "base/log.h"
#include "loop/frame_loop.h"
#include "loop/time.h"
#include "scene/fields.h"
#include "tween/ease.h"

namespace engine {
namespace {
constexpr Ease kBlendEase = Ease::InOutQuad;
// Sums of float step lengths fall a hair short of round blend times.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

const TypeInfo& CameraDirector::StaticType() {
    return DefineType<CameraDirector>("CameraDirector", [](FieldTable<CameraDirector>& t) {
        t.Field("_updateInFixedStep", &CameraDirector::_updateInFixedStep);
    });
}

void CameraDirector::SetUpdateInFixedStep(bool inFixedStep) {
    _updateInFixedStep = inFixedStep;
    if (_loop) _loop->SetCameraDirectorInFixedStep(inFixedStep);
}

void CameraDirector::OnEnable() {
    _loop = FrameLoop::Current();
    if (!_loop) {
        Log::Warning("CameraDirector: no frame loop runs, so the camera will not move",
                     GetGameObject().Path());
        return;
    }
    _systemId =
        _loop->AddSystem(FrameStage::CameraDirector, [this] { Advance(Time::DeltaTime()); });
    // The loop outlives scenes: a reloaded scene's director sets the mode afresh.
    _loop->SetCameraDirectorInFixedStep(_updateInFixedStep);
}

void CameraDirector::OnDisable() {
    // At shutdown the loop may be gone before the world.
    if (_loop && FrameLoop::Current() == _loop) _loop->RemoveSystem(_systemId);
    _loop = nullptr;
}

VirtualCamera* CameraDirector::Pick() const {
    VirtualCamera* best = nullptr;
    for (const Handle<VirtualCamera>& handle : VirtualCamera::Live()) {
        VirtualCamera* camera = handle.Get();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        if (!best || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() &&
             camera->ActivationOrder() > best->ActivationOrder()))
            best = camera;
    }
    return best;
}

void CameraDirector::Advance(float seconds) {
    VirtualCamera* best = Pick();
    Node& node = GetNode();
    if (!best) {
        // Nothing to show: the camera stays where it is, and the next one is cut to.
        _live.Reset();
        _blending = false;
        return;
    }
    if (Handle<VirtualCamera>(best) != _live) {
        if (!_live.IsSet() || best->BlendTime() <= 0.0f) {
            _blending = false;
        } else {
            // From what the screen shows: the previous camera while it lives, or, when a
            // blend is cut short, the pose it had reached.
            _from = _blending ? Handle<VirtualCamera>() : _live;
            _fromPose = {node.Position(), node.Rotation()};
            _blending = true;
            _blendElapsed = 0.0f;
            _blendDuration = best->BlendTime();
        }
        _live = best;
    } else if (_blending) {
        _blendElapsed += seconds;
    }

    const CameraPose to = best->UpdatePose();
    if (!_blending) {
        node.SetPosition(to.position);
        node.SetRotation(to.rotation);
        return;
    }
    if (VirtualCamera* from = _from.Get()) _fromPose = from->UpdatePose();
    const float t = std::min(1.0f, _blendElapsed / _blendDuration);
    const float w = EvaluateEase(kBlendEase, t);
    node.SetPosition(glm::mix(_fromPose.position, to.position, w));
    node.SetRotation(glm::slerp(_fromPose.rotation, to.rotation, w));
    if (_blendElapsed + kTimeEpsilon >= _blendDuration) {
        _blending = false;
        _from.Reset();
    }
}

}  // namespace engine
