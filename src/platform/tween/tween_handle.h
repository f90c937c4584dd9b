#pragma once
// A handle to a running tween: an index and a generation count, so that a handle kept
// after its tween ended (and the slot went to a new tween) names nothing. Setters are
// chained right after a tween is made:
//
//   Tween::Move(node, {0, 1, 0}, 2.0f).SetEase(Ease::OutBack).SetDelay(0.5f).OnComplete(fn);
//
// Every call on an empty or finished handle is ignored.
#include <cstdint>
#include <functional>

#include "tween/ease.h"

namespace engine {

class Object;

/// What a tween does at the end of each run but the last.
enum class LoopType {
    /// Jumps back to the start and plays forward again.
    Restart,
    /// Plays backward on every second run (back and forth).
    Yoyo,
};

class TweenHandle {
  public:
    TweenHandle() = default;

    /// Names a tween (which may have ended since).
    bool IsSet() const { return _generation != 0; }
    /// The tween is still waiting out its delay or playing.
    bool IsAlive() const;

    /// The curve from start to end; the default is OutQuad.
    TweenHandle SetEase(Ease ease) const;
    /// Seconds to wait before starting; the start value is read when the wait is over.
    TweenHandle SetDelay(float seconds) const;
    /// Runs in all (1 plays once; -1 forever) and how each run follows the one before.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    /// Plays on real time, ignoring the game's time scale.
    TweenHandle SetUnscaled(bool unscaled = true) const;
    /// Reads the duration given at creation as a speed, in units (or degrees) per second;
    /// the duration becomes the distance to cover over that speed when the tween starts.
    TweenHandle SetSpeedBased(bool speedBased = true) const;
    /// The end value is an offset added to the start value.
    TweenHandle SetRelative(bool relative = true) const;
    /// Ties the tween to `target`: it stops silently when the target dies, and stopping
    /// all tweens of the target stops it too. Use it for number tweens and delayed calls
    /// whose callbacks reach into an object; a tween that animates a target keeps it.
    TweenHandle SetTarget(const Object& target) const;
    /// Called once when the last run ends, or when the tween is killed with `complete`.
    TweenHandle OnComplete(std::function<void()> callback) const;

    /// Stops the tween where it stands; with `complete`, puts it at its end value and
    /// calls its completion callback first. Does nothing on an empty or ended tween.
    void Kill(bool complete = false) const;

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

  private:
    friend class TweenSystem;
    TweenHandle(std::uint32_t index, std::uint32_t generation)
        : _index(index), _generation(generation) {}
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;  // 0: empty
};

}  // namespace engine
