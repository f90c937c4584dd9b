#pragma once
// A text on a canvas, laid out inside the control's rectangle.
#include <string>

#include "scene/type_registry.h"
#include "ui/graphic.h"
#include "ui/text_alignment.h"

namespace engine {

class ScreenText final : public Graphic {
  public:
    static const TypeInfo& StaticType();

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    /// Height of a line in canvas units.
    float FontSize() const { return _fontSize; }
    /// Refuses sizes below 0 with an error.
    void SetFontSize(float size);
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    /// Drawn on one line, smaller than FontSize when that line would leave the rectangle,
    /// so a long number keeps to its box instead of wrapping or running out of it.
    bool ShrinkToFit() const { return _shrinkToFit; }
    void SetShrinkToFit(bool on) { _shrinkToFit = on; }

  private:
    std::string _text;
    float _fontSize = 14.0f;
    TextAlignment _alignment = TextAlignment::UpperLeft;
    bool _shrinkToFit = false;
};

}  // namespace engine
