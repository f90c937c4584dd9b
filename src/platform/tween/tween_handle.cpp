/*
 * Carries out calls on a tween handle by looking up its record afresh each time and editing it in
 * place. Lookup gives null for an empty handle, a missing system or an ended tween; setters then
 * change nothing and return the handle, so a chain needs no checks. The values set are plain
 * fields that the system reads as it steps the tween, so some of them matter only if set before it
 * starts.
 */
#include "tween/tween_handle.h"

#include <cmath>
#include <string>

#include "base/log.h"
#include "tween/tween_record.h"
#include "tween/tween_system.h"

namespace engine {
namespace {

TweenRecord* Lookup(const TweenHandle& handle) {
    if (!handle.IsSet()) return nullptr;
    TweenSystem* system = TweenSystem::Current();
    return system ? system->Find(handle) : nullptr;
}

}  // namespace

bool TweenHandle::IsAlive() const {
    const TweenRecord* t = Lookup(*this);
    // A tween whose target died is over, even before the next update notices.
    return t && (!t->target.IsSet() || detail::Resolve(t->target) != nullptr);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenRecord* t = Lookup(*this)) t->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    TweenRecord* t = Lookup(*this);
    if (!t) return *this;
    // The isfinite test also catches NaN, which is not less than zero and would otherwise pass.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error("Tween: a delay must be zero or more seconds, got " + std::to_string(seconds));
        seconds = 0.0f;
    }
    t->delay = seconds;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    TweenRecord* t = Lookup(*this);
    if (!t) return *this;
    if (count < -1) {
        Log::Error("Tween: loops must be -1 (forever) or a count of runs, got " +
                   std::to_string(count) + "; playing once");
        count = 1;
    }
    // Zero is stored as one run because the system takes loops - 1 as the index of the last run,
    // which must not be -1.
    t->loops = count == 0 ? 1 : count;
    t->loopType = type;
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (TweenRecord* t = Lookup(*this)) t->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetSpeedBased(bool speedBased) const {
    TweenRecord* t = Lookup(*this);
    if (!t) return *this;
    // Checked only while waiting, since the duration still holds the speed then; Begin replaces it
    // with seconds and does not look at speedBased again.
    if (speedBased && t->phase == TweenPhase::Waiting && !(t->duration > 0.0f))
        Log::Error("Tween: a speed must be more than 0 units per second, got " +
                   std::to_string(t->duration) + "; the tween lands when it starts");
    t->speedBased = speedBased;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (TweenRecord* t = Lookup(*this)) t->relative = relative;
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Object& target) const {
    TweenRecord* t = Lookup(*this);
    // A target can be set once: a tween without one accepts it, and naming the same object again
    // changes nothing.
    if (!t) return *this;
    // A value tween writes through its target; swapping it would write into another object.
    if (t->target.IsSet() && t->target != target.Id()) {
        Log::Error(
            "Tween: this tween already animates a target; only number tweens and "
            "delayed calls take one");
        return *this;
    }
    t->target = target.Id();
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (TweenRecord* t = Lookup(*this)) t->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (!IsSet()) return;
    // With complete, the completion callback runs inside this call, before it returns.
    if (TweenSystem* system = TweenSystem::Current()) system->Kill(*this, complete);
}

}  // namespace engine
