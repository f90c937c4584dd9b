#pragma once
// One frame on the main thread, in this order:
//   1. Input          the pointer is sampled once; then behaviours that have not started
//                     yet start (again after each fixed step, for those it created)
//   2. Fixed steps    0 or more: FixedUpdate hooks, then the Physics, Rope and Contacts
//                     stages (60 steps per second of game time by default)
//   3. Update hooks
//   4. Routines       each resumes once if its wait is over
//   5. Tweens stage
//   6. LateUpdate hooks, then the PointerPoll and CameraDirector stages
//   7. Sound stage
//   8. Render stage   (the headless host registers nothing here)
//   9. End of frame   destroyed objects are freed; a requested scene load happens
// Modules above the loop plug into the stages with AddSystem.
#include <functional>
#include <memory>
#include <vector>

#include "loop/routine_host.h"
#include "scene/world.h"

namespace engine {

enum class FrameStage {
    Input,
    Physics,
    Rope,
    Contacts,
    Tweens,
    PointerPoll,
    CameraDirector,
    Sound,
    Render,
};

class FrameLoop {
public:
    /// Resets the game clocks; the loop's routine host becomes the current one.
    explicit FrameLoop(World& world);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// The loop that is running, or null.
    static FrameLoop* Current();
    /// Whether `loop` is a loop that still exists (one that a caller added a system to may
    /// have gone first, as when a host is torn down before its world).
    static bool IsAlive(const FrameLoop* loop);

    /// Adds a callback at a stage; callbacks of one stage run in the order added.
    /// Returns an id for RemoveSystem.
    int AddSystem(FrameStage stage, std::function<void()> fn);
    void RemoveSystem(int id);

    /// Runs one frame that lasted `unscaledDelta` real seconds (clamped to 0..0.25 s, so
    /// a long stall does not pile up fixed steps).
    void RunFrame(float unscaledDelta);
    /// Fixed steps run in the last frame.
    int LastFixedSteps() const { return _lastFixedSteps; }
    /// Moves the camera director from the late update to the end of each fixed step.
    void SetCameraDirectorInFixedStep(bool inFixedStep) { _cameraInFixed = inFixedStep; }

    // Application notices, delivered to every active, enabled behaviour.
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    void NotifyQuit();

    World& GetWorld() { return _world; }
    RoutineHost& Routines() { return _routines; }

private:
    struct System {
        int id;
        FrameStage stage;
        std::function<void()> fn;
        bool removed = false;
    };
    void RunStage(FrameStage stage);
    void DropRemovedSystems();

    World& _world;
    RoutineHost _routines;
    // Boxed, so that a callback which adds systems is not moved while it runs; removed
    // ones are dropped only between frames, so that one may remove itself.
    std::vector<std::unique_ptr<System>> _systems;
    bool _inFrame = false;
    int _nextSystemId = 1;
    double _fixedAccumulator = 0;
    int _lastFixedSteps = 0;
    bool _cameraInFixed = false;
};

}  // namespace engine
