/*
 * Keeps the list of enabled virtual cameras and works out a camera's pose from its targets.
 * OnEnable numbers the camera and appends it, OnDisable removes it, and Live exposes the list for
 * choosing among them. UpdatePose writes its result into the camera's own node, so a camera
 * without targets keeps its pose.
 */
#include "camera/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "scene/fields.h"

namespace engine {
namespace {

std::vector<Handle<VirtualCamera>>& LiveList() {
    static std::vector<Handle<VirtualCamera>> live;
    return live;
}
// Incremented before use, so an activation of 0 means never switched on.
std::uint64_t g_activations = 0;

}  // namespace

const TypeInfo& VirtualCamera::StaticType() {
    return DefineType<VirtualCamera>("VirtualCamera", [](FieldTable<VirtualCamera>& t) {
        t.Field("_priority", &VirtualCamera::_priority);
        t.Field("_follow", &VirtualCamera::_follow);
        t.Field("_followOffset", &VirtualCamera::_followOffset);
        t.Field("_lookAt", &VirtualCamera::_lookAt);
        t.Field("_blendTime", &VirtualCamera::_blendTime);
    });
}

void VirtualCamera::SetBlendTime(float seconds) {
    if (!(seconds >= 0.0f && std::isfinite(seconds))) {
        Log::Error("VirtualCamera: a blend time must be zero or more seconds, got " +
                       std::to_string(seconds),
                   GetGameObject().Path());
        return;
    }
    _blendTime = seconds;
}

CameraPose VirtualCamera::UpdatePose() {
    Node& node = GetNode();
    // The offset is added in world axes, however the target is turned: a target at (2, 0, 5) with
    // offset (0, 3, -10) puts the camera at (2, 3, -5).
    if (GameObject* follow = _follow.Get())
        node.SetPosition(follow->GetNode().Position() + _followOffset);
    // Done after the move, since the direction to face depends on where the camera now stands.
    if (GameObject* lookAt = _lookAt.Get()) node.LookAt(lookAt->GetNode().Position());
    return {node.Position(), node.Rotation()};
}

const std::vector<Handle<VirtualCamera>>& VirtualCamera::Live() {
    return LiveList();
}

void VirtualCamera::OnEnable() {
    auto& live = LiveList();
    // Cameras of an earlier world that went without a disable notice.
    std::erase_if(live, [](const Handle<VirtualCamera>& h) { return !h.IsAlive(); });
    // Switching a camera on again gives it a new number, so it then wins ties.
    _activation = ++g_activations;
    live.push_back(this);
}

void VirtualCamera::OnDisable() {
    const Handle<VirtualCamera> me(this);
    std::erase_if(LiveList(), [&](const Handle<VirtualCamera>& h) { return h == me; });
}

}  // namespace engine
