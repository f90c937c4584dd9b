#include "clipgen/clips.h"

namespace clipgen {

std::span<const ClipRecipe> Recipes() {
    static const ClipRecipe recipes[] = {
        {"Sounds/Tandrelle", 2, false, MakeTandrelle, StartTandrelle},
        {"Sounds/shoot", 1, false, MakeShoot},
        {"Sounds/Tension", 1, false, MakeTension},
        {"Sounds/Rubber", 1, false, MakeRubber},
        {"Sounds/MultiLanguage/English/Yay", 1, true, MakeYay},
    };
    return recipes;
}

}  // namespace clipgen
