#pragma once
// A group fades and locks a whole panel at once: its alpha multiplies that of every
// graphic on its object and below, and it can make the buttons below it unclickable or
// let the control raycast pass through them.
#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

class CanvasGroup final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// Opacity of the group, 0..1.
    float Alpha() const { return _alpha; }
    /// Clamped to 0..1; a value that is not a number is refused with an error.
    void SetAlpha(float alpha);
    /// False: the buttons below are hit but do not click.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    /// False: the control raycast does not hit anything on this object or below.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }

  private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace engine
