#pragma once
// Resumable routines: C++20 coroutines and explicit enumerator objects, stepped once per
// frame by the routine host of the behaviour that started them.
//
//   Routine FadeCr(float seconds) {
//       co_await WaitSeconds(seconds);   // game time, stretches with the time scale
//       co_await NextFrame();
//       co_await OtherCr();              // runs to its end first
//   }
//
// Starting a routine runs it synchronously up to its first wait.
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loop/coroutine_compat.h"

namespace engine {

/// A condition polled once per frame; the routine goes on once KeepWaiting() is false.
class WaitObject {
  public:
    virtual ~WaitObject() = default;
    virtual bool KeepWaiting() = 0;
};

class Enumerator;

/// What a routine waits on before its next step.
struct Instruction {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Poll, Nested };
    Kind kind = Kind::NextFrame;
    /// Seconds to wait, for GameSeconds and RealSeconds.
    float seconds = 0;
    std::shared_ptr<WaitObject> poll;
    std::shared_ptr<Enumerator> nested;

    static Instruction NextFrame() { return {}; }
    static Instruction GameSeconds(float s) { return {Kind::GameSeconds, s, {}, {}}; }
    static Instruction RealSeconds(float s) { return {Kind::RealSeconds, s, {}, {}}; }
    static Instruction Poll(std::shared_ptr<WaitObject> w) {
        return {Kind::Poll, 0, std::move(w), {}};
    }
    /// Waits while `keepWaiting` answers true.
    static Instruction While(std::function<bool()> keepWaiting);
    static Instruction Nested(std::shared_ptr<Enumerator> e) {
        return {Kind::Nested, 0, {}, std::move(e)};
    }
};

/// An explicit step object: MoveNext() runs one step and answers false when finished;
/// Current() is what it then waits on. Reset() rewinds it, where that is meaningful.
class Enumerator {
  public:
    virtual ~Enumerator() = default;
    virtual bool MoveNext() = 0;
    virtual Instruction Current() const = 0;
    virtual void Reset() {}
};

/// The return type of a coroutine routine. Move-only; it owns the coroutine frame until
/// started, after which its host owns it. A routine that throws is ended and the error is
/// logged as an exception.
class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return _handle != nullptr; }
    /// Hands the coroutine over as an enumerator (empty when not valid).
    std::unique_ptr<Enumerator> ToEnumerator() &&;

    struct promise_type {
        Instruction current;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

  private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle{};
};

/// co_await-able waits.
struct InstructionAwaiter {
    Instruction instruction;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().current = std::move(instruction); }
    void await_resume() const noexcept {}
};
inline InstructionAwaiter operator co_await(Instruction i) {
    return {std::move(i)};
}
InstructionAwaiter operator co_await(Routine&& r);
InstructionAwaiter NextFrame();
/// Seconds of scaled game time.
InstructionAwaiter WaitSeconds(float seconds);
/// Seconds of real time, unaffected by the time scale.
InstructionAwaiter WaitRealSeconds(float seconds);
/// Goes on once `done` answers true (polled once per frame).
InstructionAwaiter WaitUntil(std::function<bool()> done);
/// Goes on once `keepWaiting` answers false (polled once per frame).
InstructionAwaiter WaitWhile(std::function<bool()> keepWaiting);

/// Names one started routine. Empty (id 0) when nothing was started.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// The routines of one host, in the order they were started. Safe against starts and
/// stops from inside a running routine: frames are freed at a safe point.
class RoutineRunner {
  public:
    RoutineRunner();
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Runs the routine's first step at once. Returns an empty handle when the routine is
    /// not valid or already finished in that first step.
    RoutineHandle Start(Routine routine, std::string name = {});
    RoutineHandle Start(std::unique_ptr<Enumerator> enumerator, std::string name = {});
    RoutineHandle Start(std::shared_ptr<Enumerator> enumerator, std::string name = {});
    /// Takes a derived enumerator straight from make_unique, which would otherwise convert
    /// equally well to either pointer overload above.
    template <std::derived_from<Enumerator> T>
    RoutineHandle Start(std::unique_ptr<T> enumerator, std::string name = {}) {
        return Start(std::unique_ptr<Enumerator>(std::move(enumerator)), std::move(name));
    }

    /// Stops one routine; false when this runner has no such running routine.
    bool Stop(RoutineHandle handle);
    /// Stops every routine started under `name`; answers how many. An empty name matches
    /// nothing, so unnamed routines are only stopped by handle or by StopAll().
    int Stop(std::string_view name);
    void StopAll();

    bool IsRunning(RoutineHandle handle) const;
    /// Number of routines still running.
    int Count() const;

    /// Resumes, once, every routine whose wait is over. Routines started during this call
    /// wait for the next one.
    void Step();

  private:
    struct Run;
    RoutineHandle Launch(std::shared_ptr<Enumerator> e, std::string name);
    void Advance(Run& run);
    void Sweep();
    std::vector<std::unique_ptr<Run>> _runs;
    int _depth = 0;
};

}  // namespace engine
