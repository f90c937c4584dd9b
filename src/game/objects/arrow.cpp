#include "game/objects/arrow.h"

#include "physics/collision.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace game {

const engine::TypeInfo& Arrow::StaticType() {
    return engine::DefineType<Arrow>("Arrow", [](engine::FieldTable<Arrow>&) {});
}

void Arrow::OnCollisionEnter(const engine::Collision& collision) {
    // An arrow that meets a stick object could stay in it; ours fly on the rope's business
    // and leave nothing behind, so the test has no consequence.
    [[maybe_unused]] const bool stick = collision.gameObject && collision.gameObject->IsAlive() &&
                                        collision.gameObject->CompareTag("StickObject");
}

}  // namespace game
