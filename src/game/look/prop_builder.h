#pragma once
// The shapes of each kind of prop; see prop_look.h.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "game/look/prop_look.h"
#include "scene/game_object.h"

namespace look {

/// Builds the shapes of `kind` on `look` (and objects below it). `color` with alpha 0
/// keeps the kind's colour.
void BuildProp(engine::GameObject& look, PropKind kind, const glm::vec4& color, glm::vec3 size,
               const std::string& label);

}  // namespace look
