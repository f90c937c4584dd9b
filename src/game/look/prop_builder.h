#pragma once
// The shapes of each kind of prop; see prop_look.h.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "game/look/prop_look.h"
#include "scene/game_object.h"

namespace look {

/// The lava pool's parts, in the order its look adds its meshes: the rim, the surface, then
/// the bubbles (LavaFlow moves them).
inline constexpr int kLavaSurface = 1;
inline constexpr int kLavaFirstBubble = 2;
inline constexpr int kLavaBubbles = 5;

/// Builds the shapes of `kind` on `look` (and objects below it). `color` with alpha 0
/// keeps the kind's colour.
void BuildProp(engine::GameObject& look, PropKind kind, const glm::vec4& color, glm::vec3 size,
               const std::string& label);

}  // namespace look
