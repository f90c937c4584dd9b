#include "game/aim/character_aim.h"

#include "game/aim/character_fly.h"
#include "game/aim/rope.h"
#include "game/level/finish_group.h"
#include "scene/fields.h"

namespace game {

const engine::TypeInfo& CharacterAim::StaticType() {
    return engine::DefineType<CharacterAim>("CharacterAim", [](engine::FieldTable<CharacterAim>& t) {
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

Rope* CharacterAim::CurrentRope() const { return _currentRope.Get(); }
void CharacterAim::EnableAim(bool) {}
engine::Routine CharacterAim::EnableAimCr(bool, bool) { co_return; }
bool CharacterAim::IsPointerOverUIObject() const { return false; }
void CharacterAim::PollPointer() {}
void CharacterAim::PressStep() {}
void CharacterAim::DragStep() {}
void CharacterAim::ReleaseStep() {}
engine::Node* CharacterAim::AimPoint() const {
    engine::GameObject* o = _targetRaycastPoint.Get();
    return o ? &o->GetNode() : nullptr;
}
float CharacterAim::GetProgress() const { return 0.0f; }
int CharacterAim::GetTime() { return 0; }
void CharacterAim::InvokeDeath() {}
void CharacterAim::RemoveCurrentRope() {}
void CharacterAim::ActivateRopeFly() {}
engine::Routine CharacterAim::ActivateRopeFlyCr() { co_return; }
void CharacterAim::ActivateFly() {}
engine::Routine CharacterAim::InitAnimation() { co_return; }
void CharacterAim::Start() {}
void CharacterAim::Update() {}
void CharacterAim::FixedUpdate() {}
void CharacterAim::OnEnable() {}
void CharacterAim::OnDisable() {}
void CharacterAim::OnCollisionEnter(const engine::Collision&) {}

}  // namespace game
