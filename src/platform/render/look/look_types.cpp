/*
 * Runs StaticType for the three look types, dropping what it returns, and then registers the look
 * clips.
 */
#include "render/look/look_types.h"

#include "render/look/character_look.h"
#include "render/look/look_clips.h"
#include "render/look/prop_look.h"
#include "render/look/template_placer.h"

namespace look {

void RegisterLookTypes() {
    CharacterLook::StaticType();
    PropLook::StaticType();
    TemplatePlacer::StaticType();
    RegisterLookClips();
}

}  // namespace look
