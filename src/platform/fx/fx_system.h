#pragma once
// Simulates the enabled particle effects once per frame, by the frame's scaled game time,
// in the Tweens stage (after the routines, before the late updates), so that the renderer
// draws the particles of the frame's last simulation.
//
// One system per frame loop; the host owns it and destroys it before the loop.
#include <memory>

#include "loop/frame_loop.h"

namespace engine {

class FxSystem {
  public:
    /// A new system running on `loop`; null (with a warning) when the loop already has one.
    static std::unique_ptr<FxSystem> Install(FrameLoop& loop);
    /// The system installed last that is still alive, or null.
    static FxSystem* Current();
    ~FxSystem();
    FxSystem(const FxSystem&) = delete;
    FxSystem& operator=(const FxSystem&) = delete;

  private:
    explicit FxSystem(FrameLoop& loop);

    FrameLoop* _loop;
    int _systemId = 0;
    FxSystem* _previous = nullptr;
};

}  // namespace engine
