#pragma once
// A text standing in the 3D world (the label on a multiplier tile), drawn in its node's
// x-y plane at the node's pose. It is not a control: the control raycast never hits it.
#include <glm/vec4.hpp>

#include <string>

#include "scene/component.h"
#include "scene/type_registry.h"
#include "ui/text_alignment.h"

namespace engine {

class WorldText final : public Component {
  public:
    static const TypeInfo& StaticType();

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    /// Height of a line in world units, before the node's scale.
    float FontSize() const { return _fontSize; }
    /// Refuses sizes below 0 with an error.
    void SetFontSize(float size);
    /// Red, green, blue and alpha in 0..1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    /// Placement around the node's position.
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

  private:
    std::string _text;
    float _fontSize = 1.0f;
    glm::vec4 _color{1.0f};
    TextAlignment _alignment = TextAlignment::MiddleCenter;
};

}  // namespace engine
