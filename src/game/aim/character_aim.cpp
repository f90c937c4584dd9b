#include "game/aim/character_aim.h"

#include "game/aim/character_fly.h"
#include "game/aim/rope.h"
#include "game/level/finish_group.h"
#include "loop/frame_loop.h"
#include "scene/fields.h"

namespace game {

const engine::TypeInfo& CharacterAim::StaticType() {
    return engine::DefineType<CharacterAim>(
        "CharacterAim", [](engine::FieldTable<CharacterAim>& t) {
            t.Field("_targetRaycastPoint", &CharacterAim::_targetRaycastPoint);
            t.Field("_offset", &CharacterAim::_offset);
            t.Field("_animator", &CharacterAim::_animator);
            t.Field("_layerMask", &CharacterAim::_layerMask);
            t.Field("_camera", &CharacterAim::_camera);
            t.Field("_aimCamera", &CharacterAim::_aimCamera);
            t.Field("_aim", &CharacterAim::_aim);
            t.Field("_arrow", &CharacterAim::_arrow);
            t.Field("_bow", &CharacterAim::_bow);
            t.Field("_ropeTemplate", &CharacterAim::_ropeTemplate);
            t.Field("_attachment", &CharacterAim::_attachment);
            t.Field("_rigidbody", &CharacterAim::_rigidbody);
            t.Field("_lavaCamera", &CharacterAim::_lavaCamera);
            t.Field("_leftWing", &CharacterAim::_leftWing);
            t.Field("_rightWing", &CharacterAim::_rightWing);
            t.Field("_cinematicCamera", &CharacterAim::_cinematicCamera);
            t.Field("_finishGroup", &CharacterAim::_finishGroup);
            t.Field("_characterFly", &CharacterAim::_characterFly);
            t.Field("finishPoint", &CharacterAim::finishPoint);
        });
}

Rope* CharacterAim::CurrentRope() const {
    return _currentRope.Get();
}

engine::Node* CharacterAim::AimPoint() const {
    engine::GameObject* o = _targetRaycastPoint.Get();
    return o ? &o->GetNode() : nullptr;
}

// The poll runs after every per-frame update of the frame, so that it sees where this
// frame's updates left the aim point and its chest pose wins over the animation's.
void CharacterAim::OnEnable() {
    if (engine::FrameLoop* loop = engine::FrameLoop::Current(); loop && _pollSystem == 0) {
        _pollSystem = loop->AddSystem(engine::FrameStage::PointerPoll, [this] { PollPointer(); });
        _pollLoop = loop;
    }
}

void CharacterAim::OnDisable() {
    if (_pollSystem == 0) return;
    // From the loop it was added to: when that is gone first, so is the poll.
    if (engine::FrameLoop::IsAlive(_pollLoop)) _pollLoop->RemoveSystem(_pollSystem);
    _pollSystem = 0;
    _pollLoop = nullptr;
}

}  // namespace game
