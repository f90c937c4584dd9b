/*
 * Calls StaticType on four component types for its registering effect, dropping the result, and
 * then registers the clips.
 */
#include "game/look/look_types.h"

#include "game/look/character_look.h"
#include "game/look/lava_flow.h"
#include "game/look/look_clips.h"
#include "game/look/prop_look.h"
#include "game/look/template_placer.h"

namespace look {

void RegisterLookTypes() {
    CharacterLook::StaticType();
    PropLook::StaticType();
    LavaFlow::StaticType();
    TemplatePlacer::StaticType();
    RegisterLookClips();
}

}  // namespace look
