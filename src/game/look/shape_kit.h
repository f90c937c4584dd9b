#pragma once
// Small helpers for building looks out of primitive shapes: bones (named, empty objects)
// and parts (a MeshRenderer on an object, sized and placed in its space).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "render/mesh_renderer.h"
#include "scene/game_object.h"

namespace look {

/// Red, green, blue from 0xRRGGBB, alpha 1.
glm::vec4 Hex(unsigned rgb);
/// The same colour made blue-grey and darker: the look of a sad character.
glm::vec4 Greyed(const glm::vec4& color);

/// A new child object of `parent` at `local` position (units).
engine::GameObject* Bone(engine::GameObject& parent, const std::string& name, glm::vec3 local);

/// A shape drawn on `owner`: `size` and `offset` in its units, `degrees` turns it (Euler).
engine::MeshRenderer* Part(engine::GameObject& owner, engine::PrimitiveShape shape, glm::vec3 size,
                           glm::vec3 offset, const glm::vec4& color,
                           glm::vec3 degrees = glm::vec3(0.0f));

}  // namespace look
