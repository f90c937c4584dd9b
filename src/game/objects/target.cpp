/*
 * Gives printable names to the kinds of target, and links a target to its ragdoll controller
 * through a handle.
 */
#include "game/objects/target.h"

#include "game/objects/animation_to_ragdoll.h"
#include "scene/fields.h"

namespace game {

const char* GenderName(Gender gender) {
    switch (gender) {
        case Gender::man:
            return "man";
        case Gender::woman:
            return "woman";
        case Gender::none:
            return "none";
        case Gender::gate:
            return "gate";
        case Gender::key:
            return "key";
        case Gender::targetLava:
            return "targetLava";
        case Gender::ground:
            return "ground";
        case Gender::bonus:
            return "bonus";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; with no default
    // case, a compiler can warn when a new enumerator lacks a name.
    return "unknown";
}

const engine::TypeInfo& Target::StaticType() {
    return engine::DefineType<Target>("Target", [](engine::FieldTable<Target>& t) {
        t.Field("_gender", &Target::_gender);
        t.Field("_animationToRagdoll", &Target::_animationToRagdoll);
    });
}

// Defined here because the header only forward-declares AnimationToRagdoll.
AnimationToRagdoll* Target::GetAnimationToRagdoll() const {
    return _animationToRagdoll.Get();
}

void Target::SetAnimationToRagdoll(AnimationToRagdoll* controller) {
    _animationToRagdoll = controller;
}

}  // namespace game
