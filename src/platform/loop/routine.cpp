#include "loop/routine.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "base/log.h"
#include "loop/time.h"

namespace engine {
namespace {

void LogRoutineError(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine: ") + e.what());
    } catch (...) {
        Log::Exception("Routine: unknown exception");
    }
}

// Owns a started coroutine frame and steps it.
class CoroutineEnumerator final : public Enumerator {
  public:
    explicit CoroutineEnumerator(Routine::Handle h) : _handle(h) {}
    ~CoroutineEnumerator() override {
        if (_handle) _handle.destroy();
    }
    CoroutineEnumerator(const CoroutineEnumerator&) = delete;
    CoroutineEnumerator& operator=(const CoroutineEnumerator&) = delete;

    bool MoveNext() override {
        if (!_handle || _handle.done()) return false;
        // Drop the last wait first so a finished nested routine or poll object is freed
        // as soon as the routine moves past it, not when it next waits.
        _handle.promise().current = {};
        _handle.resume();
        if (_handle.promise().error) {
            LogRoutineError(std::exchange(_handle.promise().error, nullptr));
            return false;
        }
        return !_handle.done();
    }

    Instruction Current() const override {
        if (!_handle || _handle.done()) return {};
        return _handle.promise().current;
    }

  private:
    Routine::Handle _handle;
};

class FunctionWait final : public WaitObject {
  public:
    explicit FunctionWait(std::function<bool()> keepWaiting)
        : _keepWaiting(std::move(keepWaiting)) {}
    bool KeepWaiting() override { return _keepWaiting(); }

  private:
    std::function<bool()> _keepWaiting;
};

// Process-wide so a handle kept from one host never names a routine of another.
std::uint64_t NextRoutineId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// One step of an enumerator plus what it then waits on. Answers false when it finished or
// threw; a throw is logged and ends that enumerator only.
bool StepEnumerator(Enumerator& e, Instruction& next) {
    try {
        if (!e.MoveNext()) return false;
        next = e.Current();
        return true;
    } catch (...) {
        LogRoutineError(std::current_exception());
        return false;
    }
}

float CheckedSeconds(float seconds) {
    if (std::isfinite(seconds)) return seconds;
    Log::Error("Routine: wait of " + std::to_string(seconds) + " seconds, waiting one frame");
    return 0;
}

}  // namespace

// ---- Routine -------------------------------------------------------------------------

Routine::Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

std::unique_ptr<Enumerator> Routine::ToEnumerator() && {
    if (!_handle) return nullptr;
    return std::make_unique<CoroutineEnumerator>(std::exchange(_handle, nullptr));
}

// ---- Waits ---------------------------------------------------------------------------

Instruction Instruction::While(std::function<bool()> keepWaiting) {
    if (!keepWaiting) {
        Log::Error("Routine: wait without a condition, waiting one frame");
        return NextFrame();
    }
    return Poll(std::make_shared<FunctionWait>(std::move(keepWaiting)));
}

InstructionAwaiter operator co_await(Routine&& r) {
    if (!r.Valid()) Log::Error("Routine: awaiting an empty routine");
    return {Instruction::Nested(std::move(r).ToEnumerator())};
}

InstructionAwaiter NextFrame() {
    return {Instruction::NextFrame()};
}
InstructionAwaiter WaitSeconds(float seconds) {
    return {Instruction::GameSeconds(seconds)};
}
InstructionAwaiter WaitRealSeconds(float seconds) {
    return {Instruction::RealSeconds(seconds)};
}

InstructionAwaiter WaitUntil(std::function<bool()> done) {
    if (!done) return {Instruction::While(nullptr)};
    return {Instruction::While([done = std::move(done)] { return !done(); })};
}

InstructionAwaiter WaitWhile(std::function<bool()> keepWaiting) {
    return {Instruction::While(std::move(keepWaiting))};
}

// ---- RoutineRunner -------------------------------------------------------------------

struct RoutineRunner::Run {
    std::uint64_t id = 0;
    std::string name;
    // Innermost nested routine last; the one below resumes when it finishes.
    std::vector<std::shared_ptr<Enumerator>> stack;
    Instruction wait;
    double waitBegan = 0;
    // Finished or stopped; the frames stay until the runner's next safe point.
    bool ended = false;

    void BeginWait(Instruction next) {
        wait = std::move(next);
        switch (wait.kind) {
            case Instruction::Kind::GameSeconds:
                wait.seconds = CheckedSeconds(wait.seconds);
                waitBegan = Time::GameTime();
                break;
            case Instruction::Kind::RealSeconds:
                wait.seconds = CheckedSeconds(wait.seconds);
                waitBegan = Time::UnscaledTime();
                break;
            default:
                break;
        }
    }

    bool WaitOver() {
        switch (wait.kind) {
            case Instruction::Kind::NextFrame:
            case Instruction::Kind::Nested:
                return true;
            case Instruction::Kind::GameSeconds:
                return Time::GameTime() >= waitBegan + wait.seconds;
            case Instruction::Kind::RealSeconds:
                return Time::UnscaledTime() >= waitBegan + wait.seconds;
            case Instruction::Kind::Poll:
                if (!wait.poll) return true;
                try {
                    return !wait.poll->KeepWaiting();
                } catch (...) {
                    LogRoutineError(std::current_exception());
                    ended = true;
                    return false;
                }
        }
        return true;
    }
};

RoutineRunner::RoutineRunner() = default;

RoutineRunner::~RoutineRunner() {
    // Frames are freed outside the vector so a routine's destructors that reach back into
    // this runner see a consistent, empty list.
    std::vector<std::unique_ptr<Run>> runs = std::move(_runs);
    _runs.clear();
    for (auto& run : runs) run->ended = true;
    runs.clear();
}

RoutineHandle RoutineRunner::Start(Routine routine, std::string name) {
    if (!routine.Valid()) {
        Log::Error("Routine: cannot start an empty routine");
        return {};
    }
    return Launch(std::move(routine).ToEnumerator(), std::move(name));
}

RoutineHandle RoutineRunner::Start(std::unique_ptr<Enumerator> enumerator, std::string name) {
    return Launch(std::move(enumerator), std::move(name));
}

RoutineHandle RoutineRunner::Start(std::shared_ptr<Enumerator> enumerator, std::string name) {
    return Launch(std::move(enumerator), std::move(name));
}

RoutineHandle RoutineRunner::Launch(std::shared_ptr<Enumerator> e, std::string name) {
    if (!e) {
        Log::Error("Routine: cannot start an empty routine");
        return {};
    }
    auto owned = std::make_unique<Run>();
    owned->id = NextRoutineId();
    owned->name = std::move(name);
    owned->stack.push_back(std::move(e));
    Run& run = *owned;
    // Listed before its first step so that step can already find and stop it by name.
    _runs.push_back(std::move(owned));

    ++_depth;
    Advance(run);
    --_depth;
    const RoutineHandle handle = run.ended ? RoutineHandle{} : RoutineHandle{run.id};
    if (_depth == 0) Sweep();
    return handle;
}

void RoutineRunner::Advance(Run& run) {
    while (!run.ended) {
        if (run.stack.empty()) {
            run.ended = true;
            return;
        }
        // Held here so the enumerator outlives its own step whatever that step stops.
        std::shared_ptr<Enumerator> top = run.stack.back();
        Instruction next;
        const bool more = StepEnumerator(*top, next);
        if (run.ended) return;  // stopped from inside its own step
        if (!more) {
            run.stack.pop_back();
            continue;
        }
        if (next.kind == Instruction::Kind::Nested) {
            // An empty nested routine counts as finished: the parent simply goes on.
            if (next.nested) run.stack.push_back(std::move(next.nested));
            continue;
        }
        run.BeginWait(std::move(next));
        return;
    }
}

bool RoutineRunner::Stop(RoutineHandle handle) {
    if (!handle) return false;
    for (auto& run : _runs) {
        if (run->id != handle.id) continue;
        if (run->ended) return false;
        run->ended = true;
        if (_depth == 0) Sweep();
        return true;
    }
    return false;
}

int RoutineRunner::Stop(std::string_view name) {
    if (name.empty()) return 0;
    int stopped = 0;
    for (auto& run : _runs) {
        if (run->ended || run->name != name) continue;
        run->ended = true;
        ++stopped;
    }
    if (stopped > 0 && _depth == 0) Sweep();
    return stopped;
}

void RoutineRunner::StopAll() {
    for (auto& run : _runs) run->ended = true;
    if (_depth == 0) Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& run : _runs)
        if (run->id == handle.id) return !run->ended;
    return false;
}

int RoutineRunner::Count() const {
    int count = 0;
    for (const auto& run : _runs)
        if (!run->ended) ++count;
    return count;
}

void RoutineRunner::Step() {
    ++_depth;
    // Runs are appended, and only removed at a safe point, so indices stay valid and a
    // routine started during this step sits past `count` and waits for the next one.
    const std::size_t count = _runs.size();
    for (std::size_t i = 0; i < count; ++i) {
        Run& run = *_runs[i];
        if (run.ended) continue;
        if (run.WaitOver() && !run.ended) Advance(run);
    }
    --_depth;
    if (_depth == 0) Sweep();
}

void RoutineRunner::Sweep() {
    // A freed frame's destructors may stop further routines, hence the loop.
    for (;;) {
        std::vector<std::unique_ptr<Run>> dead;
        std::size_t kept = 0;
        for (auto& run : _runs) {
            if (run->ended)
                dead.push_back(std::move(run));
            else
                _runs[kept++] = std::move(run);
        }
        if (dead.empty()) return;
        _runs.resize(kept);
        // Freed once the list is whole again, as a step in progress would see it.
        ++_depth;
        dead.clear();
        --_depth;
    }
}

}  // namespace engine
