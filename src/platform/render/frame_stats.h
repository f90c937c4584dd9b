#pragma once
// Where a frame's time goes, for the developer overlay: the rigid-body step and the rope
// solver are timed from the stage stamps this class puts first into the frame loop's
// Physics, Rope and Contacts stages (so it must be made before those systems are added);
// the host reports the whole frame and the time spent drawing.
#include <chrono>

#include "loop/frame_loop.h"

namespace engine {

class FrameStats {
  public:
    explicit FrameStats(FrameLoop& loop);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    /// Closes a frame that lasted `frameSeconds` of real time, `renderSeconds` of which went
    /// into drawing.
    void EndFrame(float frameSeconds, float renderSeconds);

    // Averages over the last frames, in milliseconds.
    float FrameMilliseconds() const { return _frame; }
    float PhysicsMilliseconds() const { return _physics; }
    float RopeMilliseconds() const { return _rope; }
    float RenderMilliseconds() const { return _render; }
    /// Frames per second, from the average frame time.
    float FramesPerSecond() const { return _frame > 0.0f ? 1000.0f / _frame : 0.0f; }
    /// The last frame's own figures, not averaged.
    float LastPhysicsMilliseconds() const { return _lastPhysics; }
    float LastRopeMilliseconds() const { return _lastRope; }

  private:
    using Clock = std::chrono::steady_clock;
    FrameLoop& _loop;
    int _ids[3] = {0, 0, 0};
    Clock::time_point _physicsStart, _ropeStart;
    double _physicsAccum = 0.0, _ropeAccum = 0.0;  // seconds in this frame
    float _frame = 0.0f, _physics = 0.0f, _rope = 0.0f, _render = 0.0f;
    float _lastPhysics = 0.0f, _lastRope = 0.0f;
    bool _first = true;
};

}  // namespace engine
