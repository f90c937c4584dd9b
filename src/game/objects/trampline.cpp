#include "game/objects/trampline.h"

#include "game/aim/character_aim.h"
#include "physics/collider.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "tween/node_tweens.h"

namespace game {

const engine::TypeInfo& Trampline::StaticType() {
    return engine::DefineType<Trampline>("Trampline", [](engine::FieldTable<Trampline>&) {});
}

void Trampline::OnTriggerEnter(engine::Collider& other) {
    CharacterAim* player = other.GetGameObject().GetComponent<CharacterAim>();
    // Once launched the archer is no longer aiming; the trigger may see it enter again as
    // its body turns free, and a second launch would throw away the flight so far.
    if (!player || !player->Enabled()) return;
    engine::Tween::PunchScale(GetNode(), glm::vec3(0.3f), 0.5f, 10, 1.0f)
        .SetEase(engine::Ease::OutElastic);
    ++_launches;
    player->ActivateFly();
}

}  // namespace game
