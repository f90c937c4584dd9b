#pragma once
// Inside the tween module: the state of one tween and the small table of functions that
// says what kind of value it animates. Other modules use tween.h instead.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/object.h"
#include "tween/catmull_rom.h"
#include "tween/ease.h"
#include "tween/tween_handle.h"

namespace engine {

struct TweenRecord;

/// What one kind of tween does with its progress.
struct TweenTrack {
    /// Reads the start from the target when the tween starts; null: nothing to read.
    void (*begin)(TweenRecord& tween, Object* target);
    /// Writes the value at time fraction `t` of the current run (0 start, 1 end, the run's
    /// direction already applied); the track applies the ease itself.
    void (*apply)(TweenRecord& tween, Object* target, float t);
    /// Distance the tween covers, for speed-based durations; null: use |to - from|.
    float (*distance)(const TweenRecord& tween);
};

enum class TweenPhase : std::uint8_t {
    Free,     // slot unused
    Waiting,  // made, waiting out its delay; the start is not read yet
    Running,
    Dead,  // killed or finished; the slot is freed at the end of the update
};

struct TweenRecord {
    const TweenTrack* track = nullptr;
    ObjectId target;  // not set: the tween has no target
    std::uint32_t generation = 0;
    TweenPhase phase = TweenPhase::Free;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool speedBased = false;
    bool relative = false;
    int loops = 1;  // runs in all, -1 forever
    int run = 0;    // runs finished (only its parity counts for endless tweens)
    float delay = 0;
    float duration = 0;  // seconds, or units per second until a speed-based tween starts
    float elapsed = 0;   // seconds into the delay, then into the current run

    // Values; floats, vectors and rotations are all kept in four components.
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    glm::vec4 extra{0.0f};  // per kind: an axis, punch settings, ...
    glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
    void (*getter)() = nullptr;  // erased accessors of value tweens
    void (*setter)() = nullptr;
    CatmullRomPath path;

    std::function<void(float)> onStep;
    std::function<void()> onComplete;
};

}  // namespace engine
