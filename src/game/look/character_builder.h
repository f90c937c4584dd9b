#pragma once
// Builds a character's bones and shapes under its root object; see character_look.h.
#include "game/look/character_look.h"

namespace look {

struct CharacterBuilder {
    /// Builds under `look`'s object and fills the look's parts, rain and cloud.
    static void Build(CharacterLook& look);
};

/// Height of a standing character's head top above its feet, in units.
inline constexpr float kCharacterHeight = 1.95f;

}  // namespace look
