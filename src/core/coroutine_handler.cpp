/*
 * Runs routines for code that has no behaviour of its own, on one of two hosts: the persistent
 * agent or an object of the current scene. Each Start overload picks a host, creating it when
 * needed, and hands the routine to the engine. The overload with a callback first wraps its
 * instruction in a Wait, which the engine then steps like any other routine. Stopping only looks
 * hosts up and never creates one.
 */
#include "core/coroutine_handler.h"

#include <exception>
#include <stdexcept>

#include "base/log.h"
#include "core/utils.h"
#include "loop/routine_host.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace Korvane::Audio {
namespace {

constexpr const char* kWaitPrefix = "CoroutineHandler.Wait";

// Null, with an error, when the agent is still referenced but already destroyed (a
// destroyed agent stays set until its end of frame, so CheckAgent adds no new one).
CoroutineHandler* AgentHost() {
    // Must come before Get: it adds the agent when none is set, and the agent registers itself in
    // Awake.
    CoroutineHandler::CheckAgent();
    CoroutineHandler* host = CoroutineHandler::agent.Get();
    if (!host)
        engine::Log::Error("CoroutineHandler: the persistent routine host has been destroyed");
    return host;
}

}  // namespace

// The handle may outlive its object across a scene change, so users go through IsAlive or Get.
engine::Handle<CoroutineHandler::ForThisScene> CoroutineHandler::coroutinesOnScene;

const engine::TypeInfo& CoroutineHandler::StaticType() {
    return engine::DefineType<CoroutineHandler>("CoroutineHandler");
}

const engine::TypeInfo& CoroutineHandler::ForThisScene::StaticType() {
    return engine::DefineType<ForThisScene>("CoroutineHandler.ForThisScene");
}

void CoroutineHandler::ForThisScene::OnDestroy() {
    // Only the registered one: a host destroyed earlier in the frame must not forget the
    // one that replaced it.
    if (coroutinesOnScene.Id() == Id()) coroutinesOnScene.Reset();
}

// The first step only sets callAction and returns true, so the wait on `instruction` happens
// before the callback. The second step calls back; a single wait then ends with false, while a
// repeating one returns true and waits again.
bool CoroutineHandler::Wait::MoveNext() {
    if (callAction) {
        if (callback) {
            // Errors are caught here so that a throwing callback does not end a repeating wait.
            try {
                callback();
            } catch (const std::exception& e) {
                Utils::LogException(e, kWaitPrefix);
            } catch (...) {
                Utils::LogException(std::runtime_error("a value that is not a standard error"),
                                    kWaitPrefix);
            }
        }
        if (!repeating) return false;
    }
    callAction = true;
    return true;
}

engine::RoutineHandle CoroutineHandler::Start(engine::Routine routine) {
    CoroutineHandler* host = AgentHost();
    // Without a host the routine is not started and the caller gets an empty handle, which Stop
    // accepts.
    return host ? engine::StartRoutine(*host, std::move(routine)) : engine::RoutineHandle{};
}

engine::RoutineHandle CoroutineHandler::Start(std::shared_ptr<engine::Enumerator> routine) {
    CoroutineHandler* host = AgentHost();
    return host ? engine::StartRoutine(*host, std::move(routine)) : engine::RoutineHandle{};
}

engine::RoutineHandle CoroutineHandler::Start(engine::Instruction instruction,
                                              std::function<void()> callback, bool bindOnScene,
                                              bool repeating) {
    std::shared_ptr<engine::Enumerator> wait =
        InstructionCallback(std::move(instruction), std::move(callback), repeating);
    // Bound to the scene, the callback is lost if the scene goes before the wait ends; otherwise
    // it survives the load.
    return bindOnScene ? StartOnScene(std::move(wait)) : Start(std::move(wait));
}

CoroutineHandler::ForThisScene* CoroutineHandler::SceneHost() {
    // IsAlive rather than a plain set check, so a host that is destroyed but still referenced is
    // replaced at once.
    if (!coroutinesOnScene.IsAlive()) {
        // Not persistent: it dies with the scene that is current now.
        engine::GameObject* object = engine::GameObject::Create("CoroutineOnScene");
        coroutinesOnScene = object->AddComponent<ForThisScene>();
    }
    return coroutinesOnScene.Get();
}

engine::RoutineHandle CoroutineHandler::StartOnScene(engine::Routine routine) {
    ForThisScene* host = SceneHost();
    return host ? engine::StartRoutine(*host, std::move(routine)) : engine::RoutineHandle{};
}

engine::RoutineHandle CoroutineHandler::StartOnScene(std::shared_ptr<engine::Enumerator> routine) {
    ForThisScene* host = SceneHost();
    return host ? engine::StartRoutine(*host, std::move(routine)) : engine::RoutineHandle{};
}

void CoroutineHandler::Stop(engine::RoutineHandle handle) {
    if (!handle) return;
    // The handle is offered to both hosts, since nothing here records which one started it.
    if (CoroutineHandler* host = agent.Get()) engine::StopRoutine(*host, handle);
    if (ForThisScene* host = coroutinesOnScene.Get()) engine::StopRoutine(*host, handle);
}

void CoroutineHandler::StopAllOnScene() {
    if (ForThisScene* host = coroutinesOnScene.Get()) engine::StopAllRoutines(*host);
}

std::shared_ptr<CoroutineHandler::Wait> CoroutineHandler::InstructionCallback(
    engine::Instruction instruction, std::function<void()> callback, bool repeating) {
    return std::make_shared<Wait>(std::move(instruction), std::move(callback), repeating);
}

}  // namespace Korvane::Audio
