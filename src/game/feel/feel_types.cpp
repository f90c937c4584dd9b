/*
 * Runs StaticType of the feel's components for its side effect; a new component needs its own line
 * here.
 */
#include "game/feel/feel_types.h"

#include "game/feel/aim_look.h"
#include "game/feel/event_answers.h"
#include "game/feel/finale_look.h"
#include "game/feel/first_level_hint.h"

namespace feel {

void RegisterFeelTypes() {
    AimLook::StaticType();
    EventAnswers::StaticType();
    FinaleLook::StaticType();
    FirstLevelHint::StaticType();
}

}  // namespace feel
