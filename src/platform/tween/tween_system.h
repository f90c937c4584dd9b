#pragma once
// Owns every tween of the world and advances them once per frame, at the frame loop's
// Tweens stage (after routines, before late update). One system is current at a time,
// like the world; the host makes it and installs it on its frame loop:
//
//   auto tweens = std::make_unique<engine::TweenSystem>();
//   tweens->Install(loop);
//
// Callbacks of tweens may start and kill tweens: killed ones are only marked and their
// slots are freed after the update, and tweens started during an update first move on
// the next one.
#include <cstdint>
#include <deque>
#include <vector>

#include "scene/object.h"
#include "tween/tween_handle.h"

namespace engine {

class FrameLoop;
struct TweenRecord;
struct TweenTrack;

class TweenSystem {
  public:
    /// Becomes the current system until it is destroyed.
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The current system, or null.
    static TweenSystem* Current();

    /// Advances every tween at `loop`'s Tweens stage, until this system is destroyed.
    void Install(FrameLoop& loop);
    /// Advances every tween by the current frame's scaled and real lengths.
    void Update();
    /// Advances every tween by `scaledSeconds` of game time (`unscaledSeconds` of real
    /// time for unscaled tweens), calls their callbacks and frees the ended ones.
    void Advance(float scaledSeconds, float unscaledSeconds);

    /// Stops every tween of `target`; with `complete`, each is put at its end value and
    /// calls its completion callback. Answers how many were stopped.
    int KillAll(const Object& target, bool complete = false);
    /// Tweens waiting or playing.
    int Count() const;

    // For the tween module's own functions: a new waiting tween of `track` on `target`
    // (null: none) lasting `seconds`; fill in its values through the record.
    TweenRecord* Create(const TweenTrack& track, const Object* target, float seconds,
                        TweenHandle& handle);
    TweenRecord* Find(const TweenHandle& handle);
    void Kill(const TweenHandle& handle, bool complete);

  private:
    void Step(TweenRecord& tween, float seconds);
    void Begin(TweenRecord& tween, Object* target);
    void Finish(TweenRecord& tween, Object* target);
    void Complete(TweenRecord& tween);
    void Sweep();

    std::deque<TweenRecord> _records;    // a deque keeps records in place as it grows
    std::vector<std::uint32_t> _active;  // indices of waiting and running tweens, oldest first
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _scratch;
    int _updating = 0;
    bool _deadPending = false;
    FrameLoop* _loop = nullptr;
    int _systemId = 0;
    TweenSystem* _previous = nullptr;
};

}  // namespace engine
