#pragma once
// Turns the pointer into button clicks, once per frame in the Input stage, right after the
// pointer has been sampled (install it after the host's sampler). A press picks the button
// of the topmost control under the pointer (the nearest button on that control's object or
// above it); the release makes a click when it happens over that same button and the button
// can still be clicked. A control without a button on top of another one takes the press.
//
// One system per frame loop; the host owns it and destroys it before the loop.
#include <memory>
#include <vector>

#include "loop/frame_loop.h"
#include "scene/object.h"
#include "ui/button.h"
#include "ui/raycast.h"

namespace engine {

class UiSystem {
  public:
    /// A new system running on `loop`'s Input stage; null (with a warning) when the loop
    /// already has one.
    static std::unique_ptr<UiSystem> Install(FrameLoop& loop);
    /// The system installed last that is still alive, or null.
    static UiSystem* Current();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The button that the pointer went down on and that waits for the release, if any.
    Handle<Button> PressedButton() const { return _pressed; }
    /// Whether any control on the interface layer lies under the pointer now.
    bool IsPointerOverControl() const { return Ui::IsPointerOverControl(); }

  private:
    explicit UiSystem(FrameLoop& loop);
    void Update();
    Button* ButtonUnder(glm::vec2 point);

    FrameLoop* _loop;
    int _systemId = 0;
    Handle<Button> _pressed;
    std::vector<ControlHit> _hits;  // reused from press to press
    UiSystem* _previous = nullptr;
};

}  // namespace engine
