#include "tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "base/log.h"
#include "loop/frame_loop.h"
#include "loop/time.h"
#include "tween/tween_record.h"

namespace engine {
namespace {

TweenSystem* g_current = nullptr;
// Shared by every system of the process, so that a handle kept from an earlier system
// (an earlier test, an earlier world) never names a tween of a later one.
std::uint32_t g_nextGeneration = 1;

// Sums of float frame lengths fall a hair short of round durations (60 x 1/60 < 1).
constexpr float kTimeEpsilon = 1e-5f;

bool Playing(const TweenRecord& t) {
    return t.phase == TweenPhase::Waiting || t.phase == TweenPhase::Running;
}

// Yoyo tweens play their odd-numbered runs backward.
bool Forward(const TweenRecord& t) {
    return t.loopType == LoopType::Restart || t.run % 2 == 0;
}

void CallGuarded(const std::function<void()>& fn) {
    // A faulty callback is logged like a faulty behaviour hook, and the frame goes on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string("Tween: completion callback: ") + e.what());
    } catch (...) {
        Log::Exception("Tween: completion callback: unknown error");
    }
}

}  // namespace

TweenSystem::TweenSystem() : _previous(g_current) {
    g_current = this;
}

TweenSystem::~TweenSystem() {
    // The loop may already be gone when the host tears down in the other order.
    if (_loop && FrameLoop::Current() == _loop) _loop->RemoveSystem(_systemId);
    if (g_current == this) g_current = _previous;
}

TweenSystem* TweenSystem::Current() {
    return g_current;
}

void TweenSystem::Install(FrameLoop& loop) {
    if (_loop) {
        Log::Warning("TweenSystem: already installed on a frame loop");
        return;
    }
    _loop = &loop;
    _systemId = loop.AddSystem(FrameStage::Tweens, [this] { Update(); });
}

void TweenSystem::Update() {
    Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

void TweenSystem::Advance(float scaledSeconds, float unscaledSeconds) {
    ++_updating;
    // Tweens started by callbacks during this pass are appended and wait for the next one.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& tween = _records[_active[i]];
        if (Playing(tween)) Step(tween, tween.unscaled ? unscaledSeconds : scaledSeconds);
    }
    --_updating;
    if (_updating == 0) Sweep();
}

void TweenSystem::Step(TweenRecord& tween, float seconds) {
    Object* target = nullptr;
    if (tween.target.IsSet()) {
        target = detail::Resolve(tween.target);
        if (!target) {
            // The target died: the tween goes with it, without completing.
            tween.phase = TweenPhase::Dead;
            _deadPending = true;
            return;
        }
    }
    if (tween.phase == TweenPhase::Waiting) {
        tween.elapsed += seconds;
        if (tween.elapsed + kTimeEpsilon < tween.delay) return;
        // Time left over past the delay already counts toward the first run.
        seconds = std::max(0.0f, tween.elapsed - tween.delay);
        Begin(tween, target);
    }
    if (tween.duration <= 0.0f) {
        if (tween.loops < 0) {
            // An endless tween of no length stays at its end; it never completes.
            tween.track->apply(tween, target, 1.0f);
            return;
        }
        tween.run = tween.loops - 1;
        Finish(tween, target);
        return;
    }
    tween.elapsed += seconds;
    while (tween.elapsed + kTimeEpsilon >= tween.duration) {
        if (tween.loops >= 0 && tween.run + 1 >= tween.loops) {
            Finish(tween, target);
            return;
        }
        tween.elapsed = std::max(0.0f, tween.elapsed - tween.duration);
        // Endless tweens keep only the parity of their runs, which is all yoyo needs.
        tween.run = tween.loops < 0 ? (tween.run + 1) % 2 : tween.run + 1;
    }
    const float p = tween.elapsed / tween.duration;
    tween.track->apply(tween, target, Forward(tween) ? p : 1.0f - p);
}

void TweenSystem::Begin(TweenRecord& tween, Object* target) {
    tween.phase = TweenPhase::Running;
    tween.elapsed = 0.0f;
    if (tween.track->begin) tween.track->begin(tween, target);
    if (tween.speedBased) {
        const float speed = tween.duration;
        const float distance = tween.track->distance ? tween.track->distance(tween)
                                                     : glm::length(tween.to - tween.from);
        tween.duration = speed > 0.0f ? distance / speed : 0.0f;
    }
}

void TweenSystem::Finish(TweenRecord& tween, Object* target) {
    tween.track->apply(tween, target, Forward(tween) ? 1.0f : 0.0f);
    // A step callback may have killed the tween on its last step.
    if (tween.phase == TweenPhase::Dead) return;
    Complete(tween);
}

void TweenSystem::Complete(TweenRecord& tween) {
    tween.phase = TweenPhase::Dead;
    _deadPending = true;
    // Taken out of the record, so that it runs once and what it captured goes when it
    // returns, not when the slot is reused.
    std::function<void()> callback = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    if (callback) CallGuarded(callback);
}

void TweenSystem::Sweep() {
    if (!_deadPending) return;
    _deadPending = false;
    std::erase_if(_active, [this](std::uint32_t index) {
        TweenRecord& tween = _records[index];
        if (tween.phase != TweenPhase::Dead) return false;
        tween.phase = TweenPhase::Free;
        tween.onStep = nullptr;
        tween.onComplete = nullptr;
        _free.push_back(index);
        return true;
    });
}

TweenRecord* TweenSystem::Create(const TweenTrack& track, const Object* target, float seconds,
                                 TweenHandle& handle) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error("Tween: a duration must be zero or more seconds, got " +
                   std::to_string(seconds) + "; the tween lands on its first update");
        seconds = 0.0f;
    }
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_records.size());
        _records.emplace_back();
    }
    TweenRecord& tween = _records[index];
    tween = TweenRecord{};
    tween.generation = g_nextGeneration++;
    if (g_nextGeneration == 0) g_nextGeneration = 1;  // 0 marks an empty handle
    tween.track = &track;
    tween.target = target ? target->Id() : ObjectId{};
    tween.phase = TweenPhase::Waiting;
    tween.duration = seconds;
    _active.push_back(index);
    handle = TweenHandle(index, tween.generation);
    return &tween;
}

TweenRecord* TweenSystem::Find(const TweenHandle& handle) {
    if (!handle.IsSet() || handle._index >= _records.size()) return nullptr;
    TweenRecord& tween = _records[handle._index];
    if (tween.generation != handle._generation || !Playing(tween)) return nullptr;
    return &tween;
}

void TweenSystem::Kill(const TweenHandle& handle, bool complete) {
    TweenRecord* tween = Find(handle);
    if (!tween) return;
    if (!complete) {
        tween->phase = TweenPhase::Dead;
        _deadPending = true;
        return;
    }
    Object* target = nullptr;
    if (tween->target.IsSet()) {
        target = detail::Resolve(tween->target);
        if (!target) {
            tween->phase = TweenPhase::Dead;
            _deadPending = true;
            return;
        }
    }
    if (tween->phase == TweenPhase::Waiting) Begin(*tween, target);
    // Completing lands where the last run ends; an endless tween at the end of a forward run.
    tween->run = tween->loops < 0 ? 0 : tween->loops - 1;
    Finish(*tween, target);
}

int TweenSystem::KillAll(const Object& target, bool complete) {
    const ObjectId id = target.Id();
    if (!id.IsSet()) return 0;
    int killed = 0;
    // Tweens that completion callbacks start on the same target are left running.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _active[i];
        const TweenRecord& tween = _records[index];
        if (!Playing(tween) || tween.target != id) continue;
        Kill(TweenHandle(index, tween.generation), complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::Count() const {
    int n = 0;
    for (std::uint32_t index : _active)
        if (Playing(_records[index])) ++n;
    return n;
}

}  // namespace engine
