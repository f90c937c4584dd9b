#include "game/feel/feel_types.h"

#include "game/feel/finale_look.h"

namespace feel {

void RegisterFeelTypes() {
    FinaleLook::StaticType();
}

}  // namespace feel
