// Number tweens, delayed calls and stopping a target's tweens.
#include "tween/tween.h"

#include <exception>
#include <string>

#include "base/log.h"
#include "tween/tween_record.h"

namespace engine::Tween {
namespace {

// Runs once per tween, so looping does not add the offset again: from 10 with a relative 5 ends at
// 15.
void NumberBegin(TweenRecord& t, Object*) {
    if (t.relative) t.to.x += t.from.x;
}

void NumberApply(TweenRecord& t, Object*, float time) {
    if (!t.onStep) return;
    const float value = t.from.x + (t.to.x - t.from.x) * EvaluateEase(t.ease, time);
    // An exception leaving here would skip the decrement of the system's _updating count, and
    // ended tweens would no longer be swept.
    try {
        t.onStep(value);
    } catch (const std::exception& e) {
        Log::Exception(std::string("Tween: number step callback: ") + e.what());
    } catch (...) {
        Log::Exception("Tween: number step callback: unknown error");
    }
}

// Absolute, so counting down also gives a positive duration: 10 to 4 at speed 3 takes 2 seconds.
float NumberDistance(const TweenRecord& t) {
    return std::abs(t.to.x - t.from.x);
}

// The system calls apply without a null test, unlike begin and distance, so a delay needs this
// empty one.
void DelayApply(TweenRecord&, Object*, float) {}

constexpr TweenTrack kNumberTrack{&NumberBegin, &NumberApply, &NumberDistance};
constexpr TweenTrack kDelayTrack{nullptr, &DelayApply, nullptr};

TweenSystem* System() {
    TweenSystem* system = TweenSystem::Current();
    if (!system) Log::Error("Tween: there is no tween system; the tween is not made");
    return system;
}

}  // namespace

TweenHandle Number(float from, float to, float seconds, std::function<void(float)> onStep) {
    TweenSystem* system = System();
    if (!system) return {};
    TweenHandle handle;
    TweenRecord* t = system->Create(kNumberTrack, nullptr, seconds, handle);
    t->from.x = from;
    t->to.x = to;
    t->onStep = std::move(onStep);
    return handle;
}

// The wait is the tween's duration, so SetDelay adds to it: 2 seconds with a delay of 1 calls back
// after 3.
TweenHandle Delay(float seconds, std::function<void()> callback) {
    TweenSystem* system = System();
    if (!system) return {};
    TweenHandle handle;
    TweenRecord* t = system->Create(kDelayTrack, nullptr, seconds, handle);
    t->onComplete = std::move(callback);
    return handle;
}

int KillAll(const Object& target, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillAll(target, complete) : 0;
}

}  // namespace engine::Tween
