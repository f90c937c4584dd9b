#pragma once
// Advances the enabled animators once per frame, by the frame's scaled game time, in the
// Tweens stage (after the routines, before the late updates). Install it before the tween
// system, so that a tween on a bone has the last word over the animation in its frame.
//
// One system per frame loop; the host owns it and destroys it before the loop.
#include <memory>

#include "loop/frame_loop.h"

namespace engine {

class AnimSystem {
  public:
    /// A new system running on `loop`; null (with a warning) when the loop already has one.
    static std::unique_ptr<AnimSystem> Install(FrameLoop& loop);
    /// The system installed last that is still alive, or null.
    static AnimSystem* Current();
    ~AnimSystem();
    AnimSystem(const AnimSystem&) = delete;
    AnimSystem& operator=(const AnimSystem&) = delete;

  private:
    explicit AnimSystem(FrameLoop& loop);

    FrameLoop* _loop;
    int _systemId = 0;
    AnimSystem* _previous = nullptr;
};

}  // namespace engine
