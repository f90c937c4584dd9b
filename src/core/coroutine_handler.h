#pragma once
// The routine host for code that is not a scene behaviour (audio streams and groups).
// Routines run either on the persistent agent, surviving scene loads, or on a host object
// of the current scene ("CoroutineOnScene"), which takes its routines with it when the
// scene goes.
#include <functional>
#include <memory>

#include "core/agent_object.h"
#include "loop/routine.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace Korvane::Audio {

class CoroutineHandler final : public AgentObject<CoroutineHandler> {
  public:
    static const engine::TypeInfo& StaticType();

    /// The scene's routine host; forgets itself when the scene takes it.
    class ForThisScene final : public engine::Behaviour {
      public:
        static const engine::TypeInfo& StaticType();
        void OnDestroy() override;
    };

    /// Waits on `instruction`, then calls `callback`; a repeating one waits and calls back
    /// again and again until stopped. A callback that throws is logged and the wait goes on.
    class Wait final : public engine::Enumerator {
      public:
        Wait() = default;
        Wait(engine::Instruction instruction, std::function<void()> callback, bool repeating)
            : instruction(std::move(instruction)),
              callback(std::move(callback)),
              repeating(repeating) {}

        bool MoveNext() override;
        engine::Instruction Current() const override { return instruction; }
        void Reset() override { callAction = false; }

        /// What each wait is on.
        engine::Instruction instruction;
        /// Called after each wait; may be empty.
        std::function<void()> callback;
        /// Wait and call back until stopped.
        bool repeating = false;
        /// Set after the first step: the next step calls back.
        bool callAction = false;
    };

    // The instance hook stays visible next to the static starts below.
    using engine::Behaviour::Start;

    /// Starts a routine on the persistent host; its handle, empty when it ended at once.
    static engine::RoutineHandle Start(engine::Routine routine);
    static engine::RoutineHandle Start(std::shared_ptr<engine::Enumerator> routine);
    /// Wraps the three values in a Wait and starts it on the scene host (`bindOnScene`) or
    /// on the persistent one.
    static engine::RoutineHandle Start(engine::Instruction instruction,
                                       std::function<void()> callback, bool bindOnScene = true,
                                       bool repeating = false);
    /// Starts a routine on the scene host, creating that host first when needed.
    static engine::RoutineHandle StartOnScene(engine::Routine routine);
    static engine::RoutineHandle StartOnScene(std::shared_ptr<engine::Enumerator> routine);
    /// Stops the routine on whichever host runs it; the empty handle does nothing.
    static void Stop(engine::RoutineHandle handle);
    /// Stops every routine of the scene host.
    static void StopAllOnScene();
    /// A new Wait, not started; kept for older callers.
    static std::shared_ptr<Wait> InstructionCallback(engine::Instruction instruction,
                                                     std::function<void()> callback,
                                                     bool repeating = false);

  private:
    static ForThisScene* SceneHost();
    static engine::Handle<ForThisScene> coroutinesOnScene;
};

}  // namespace Korvane::Audio
