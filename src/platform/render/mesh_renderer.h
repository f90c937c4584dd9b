#pragma once
// A primitive shape drawn at its object's node: the shape is sized, moved and turned inside
// the node's space, then lit by the sun. Several renderers on one object draw several
// shapes, so a bone can carry its limb and its details.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/primitives.h"
#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

class MeshRenderer final : public Component {
  public:
    static const TypeInfo& StaticType();

    PrimitiveShape Shape() const { return _shape; }
    void SetShape(PrimitiveShape shape);
    /// Red, green, blue and alpha in 0..1; below 1 alpha draws see-through.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    /// Extent of the shape along the node's x, y and z, in node units: a box's edges, a
    /// sphere's diameters, a capsule's (diameter, full height, diameter), a cylinder's or
    /// cone's (diameter, height, diameter), a plane's (width, -, depth).
    const glm::vec3& Size() const { return _size; }
    /// Refuses negative or non-finite sizes with an error.
    void SetSize(const glm::vec3& size);
    /// Centre of the shape in node units.
    const glm::vec3& Offset() const { return _offset; }
    void SetOffset(const glm::vec3& offset) { _offset = offset; }
    /// Turn of the shape inside the node.
    const glm::quat& Rotation() const { return _rotation; }
    void SetRotation(const glm::quat& rotation) { _rotation = rotation; }
    bool CastsShadows() const { return _castShadows; }
    void SetCastsShadows(bool on) { _castShadows = on; }
    /// 0: lit only by the lights; 1: glows at its full colour whatever the light (lava).
    float Emission() const { return _emission; }
    void SetEmission(float emission);
    /// Strength of the sun's highlight, 0..1.
    float Gloss() const { return _gloss; }
    void SetGloss(float gloss);

    /// Mesh space to node space: offset, rotation and size; a capsule is scaled by its
    /// diameter and stretched by Stretch.
    glm::mat4 ShapeMatrix() const;
    /// How far each cap of a capsule moves from the centre, in mesh units (0 for others).
    float Stretch() const;

  private:
    PrimitiveShape _shape = PrimitiveShape::Box;
    glm::vec4 _color{1.0f};
    glm::vec3 _size{1.0f};
    glm::vec3 _offset{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _castShadows = true;
    float _emission = 0.0f;
    float _gloss = 0.3f;
};

}  // namespace engine
