#include "game/feel/feel_types.h"

#include "game/feel/aim_look.h"
#include "game/feel/finale_look.h"

namespace feel {

void RegisterFeelTypes() {
    AimLook::StaticType();
    FinaleLook::StaticType();
}

}  // namespace feel
