#include "loop/frame_loop.h"

#include <algorithm>
#include <vector>

#include "loop/time.h"

namespace engine {
namespace {
// The loops alive, newest last; the newest is the current one. A loop may die before a
// newer one (a test's next host is made before the last one goes), so each leaves the list
// from wherever it stands, and no loop keeps a pointer to an older one.
std::vector<FrameLoop*>& Loops() {
    static std::vector<FrameLoop*> loops;
    return loops;
}
constexpr float kMaxFrame = 0.25f;
}  // namespace

FrameLoop::FrameLoop(World& world) : _world(world), _routines(world) {
    Loops().push_back(this);
    Time::ResetClocks();
}

FrameLoop::~FrameLoop() {
    auto& loops = Loops();
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
}

FrameLoop* FrameLoop::Current() { return Loops().empty() ? nullptr : Loops().back(); }

bool FrameLoop::IsAlive(const FrameLoop* loop) {
    const auto& loops = Loops();
    return loop && std::find(loops.begin(), loops.end(), loop) != loops.end();
}

int FrameLoop::AddSystem(FrameStage stage, std::function<void()> fn) {
    const int id = _nextSystemId++;
    _systems.push_back(std::make_unique<System>(System{id, stage, std::move(fn)}));
    return id;
}

void FrameLoop::RemoveSystem(int id) {
    auto it = std::find_if(_systems.begin(), _systems.end(),
                           [&](const std::unique_ptr<System>& s) { return s->id == id; });
    if (it == _systems.end()) return;
    (*it)->removed = true;
    if (!_inFrame) DropRemovedSystems();
}

void FrameLoop::DropRemovedSystems() {
    std::erase_if(_systems, [](const std::unique_ptr<System>& s) { return s->removed; });
}

void FrameLoop::RunStage(FrameStage stage) {
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        System& s = *_systems[i];
        if (s.stage == stage && !s.removed && s.fn) s.fn();
    }
}

void FrameLoop::RunFrame(float unscaledDelta) {
    _inFrame = true;
    Time::BeginFrame(std::clamp(unscaledDelta, 0.0f, kMaxFrame));
    // The clock's own reading: it turns a frame length that is not a number into zero, which
    // would otherwise stay in the accumulator for good and stop every later fixed step.
    const float dt = Time::UnscaledDeltaTime();
    _world.SetGameTime(Time::GameTime());
    _world.BeginFrame();

    RunStage(FrameStage::Input);

    // Behaviours that woke since the last frame start before any hook of this one.
    _world.RunPendingStarts();
    _fixedAccumulator += static_cast<double>(dt) * Time::TimeScale();
    const double step = Time::FixedDeltaTime();
    _lastFixedSteps = 0;
    while (_fixedAccumulator >= step - 1e-9) {
        _fixedAccumulator -= step;
        ++_lastFixedSteps;
        Time::EnterFixedStep();
        _world.DispatchFixedUpdate();
        RunStage(FrameStage::Physics);
        RunStage(FrameStage::Rope);
        RunStage(FrameStage::Contacts);
        if (_cameraInFixed) RunStage(FrameStage::CameraDirector);
        Time::LeaveFixedStep();
        _world.RunPendingStarts();
    }
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;

    _world.RunPendingStarts();
    _world.DispatchUpdate();
    _routines.Step();
    RunStage(FrameStage::Tweens);
    _world.DispatchLateUpdate();
    RunStage(FrameStage::PointerPoll);
    if (!_cameraInFixed) RunStage(FrameStage::CameraDirector);
    RunStage(FrameStage::Sound);
    RunStage(FrameStage::Render);

    _world.EndOfFrame();
    _inFrame = false;
    DropRemovedSystems();
}

void FrameLoop::NotifyFocus(bool hasFocus) { _world.DispatchFocus(hasFocus); }
void FrameLoop::NotifyPause(bool paused) { _world.DispatchPause(paused); }
void FrameLoop::NotifyQuit() { _world.DispatchQuit(); }

}  // namespace engine
