/*
 * Drives the coroutine service through its static calls and counts what the routines do frame by
 * frame. Routines run on one of two hosts: the agent on the persistent ServiceContainer object, or
 * a CoroutineOnScene object that goes with its scene. The tests step the engine, reload the scene
 * and stop routines, then compare counts to see which host a routine lived on. The last test steps
 * a Wait by hand, without either host.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/agent_object.h"
#include "core/coroutine_handler.h"
#include "core/service_container.h"
#include "core_fixture.h"
#include "loop/routine_host.h"

namespace core_test {
namespace {

using engine::Instruction;
using engine::LogLevel;
using engine::RoutineHandle;
using Korvane::Audio::AgentObject;
using Korvane::Audio::CoroutineHandler;
using Korvane::Audio::ServiceContainer;

// Counts once as soon as it is started and then once a frame, so n steps after the start leave n +
// 1. The counter is held by reference and must outlive the frames in which the routine runs.
engine::Routine Ticker(int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

class ServiceHostTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        WriteScene("Empty", "");
        Load("Empty");
    }
    // The reload happens within this one Step, so a call also costs the running routines one
    // frame.
    void Reload() {
        host->GetWorld().RequestSceneReload();
        host->Step();
    }
    static engine::RoutineHost& Routines() { return *engine::RoutineHost::Current(); }
    static engine::GameObject* SceneHostObject() {
        return engine::World::Current().Find("CoroutineOnScene");
    }
};

TEST_F(ServiceHostTest, AgentLivesAloneOnAPersistentHostThatCannotBeDestroyed) {
    // The second call must find the first agent; the single component on the container shows that
    // it added none.
    CoroutineHandler::CheckAgent();
    CoroutineHandler::CheckAgent();
    engine::GameObject* container = host->GetWorld().Find("ServiceContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(ServiceContainer::GetGameObject(), container);
    EXPECT_TRUE(container->IsPersistent());
    ASSERT_TRUE(CoroutineHandler::IsSet());
    EXPECT_EQ(&CoroutineHandler::agent->GetGameObject(), container);
    EXPECT_EQ(container->Components().size(), 1u);

    // A second agent elsewhere loses only its component.
    engine::GameObject* other = engine::GameObject::Create("Other");
    CoroutineHandler* extra = other->AddComponent<CoroutineHandler>();
    // Dead already when AddComponent returns, while its object lives on.
    EXPECT_FALSE(extra->IsAlive());
    EXPECT_TRUE(other->IsAlive());
    EXPECT_EQ(CoroutineHandler::agent->GetGameObject().Name(), "ServiceContainer");

    // Both forms, at once and delayed, refuse the container and log, which makes two errors.
    AgentObject<CoroutineHandler>::Destroy(container);
    AgentObject<CoroutineHandler>::Destroy(container, 1.0f);
    EXPECT_EQ(CountExact(log, LogLevel::Error, "It is impossible to destroy a service container!"),
              2);
    AgentObject<CoroutineHandler>::Destroy(other, 0.5f);
    EXPECT_TRUE(other->IsAlive());
    host->Step(70);
    EXPECT_EQ(host->GetWorld().Find("Other"), nullptr);
    Reload();
    EXPECT_EQ(host->GetWorld().Find("ServiceContainer"), container);
    EXPECT_TRUE(CoroutineHandler::agent.IsAlive());
}

TEST_F(ServiceHostTest, PersistentRoutinesSurviveASceneLoadAndSceneOnesGoWithIt) {
    int kept = 0, bound = 0;
    RoutineHandle keptHandle = CoroutineHandler::Start(Ticker(kept));
    RoutineHandle boundHandle = CoroutineHandler::StartOnScene(Ticker(bound));
    ASSERT_TRUE(keptHandle);
    ASSERT_TRUE(boundHandle);
    ASSERT_NE(SceneHostObject(), nullptr);
    EXPECT_FALSE(SceneHostObject()->IsPersistent());
    const engine::ObjectId firstSceneHost = SceneHostObject()->Id();
    host->Step(2);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(bound, 3);

    Reload();  // the reload frame still steps both; the scene goes at its end
    host->Step(2);
    // Three before, one in the reload frame and two after make 6; the scene-bound counter gets
    // just the reload frame and stops at 4.
    EXPECT_EQ(kept, 6);
    EXPECT_EQ(bound, 4);
    EXPECT_EQ(SceneHostObject(), nullptr);

    // The next scene-bound start builds a new host in the new scene.
    int next = 0;
    EXPECT_TRUE(CoroutineHandler::StartOnScene(Ticker(next)));
    ASSERT_NE(SceneHostObject(), nullptr);
    EXPECT_NE(SceneHostObject()->Id(), firstSceneHost);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ServiceHostTest, CallbackWaitBoundToTheSceneNeverCallsBackOnceTheSceneGoes) {
    int sceneCalls = 0, keptCalls = 0;
    // Left out, the third argument binds the wait to the scene; the false in the next call puts it
    // on the agent.
    CoroutineHandler::Start(Instruction::GameSeconds(0.5f), [&] { ++sceneCalls; });
    RoutineHandle kept = CoroutineHandler::Start(
        Instruction::GameSeconds(0.5f), [&] { ++keptCalls; }, false);
    // Ten frames leave both half-second waits pending when the scene goes, so the outcome depends
    // on the host alone.
    host->Step(10);
    Reload();
    host->Step(40);
    EXPECT_EQ(sceneCalls, 0);
    EXPECT_EQ(keptCalls, 1);
    // A plain wait calls back once and ends.
    host->Step(60);
    EXPECT_EQ(keptCalls, 1);
    EXPECT_FALSE(Routines().IsRunning(*CoroutineHandler::agent, kept));
}

TEST_F(ServiceHostTest, StopReachesEitherHostAndIgnoresNoneOrFinishedHandles) {
    int kept = 0, bound = 0, other = 0;
    RoutineHandle keptHandle = CoroutineHandler::Start(Ticker(kept));
    RoutineHandle boundHandle = CoroutineHandler::StartOnScene(Ticker(bound));
    CoroutineHandler::StartOnScene(Ticker(other));
    RoutineHandle finished = CoroutineHandler::Start(
        std::make_shared<CoroutineHandler::Wait>(Instruction::NextFrame(), nullptr, false));
    host->Step(2);  // the wait above is over by now

    // Neither an empty handle nor a finished one may disturb the rest: the three counters go from
    // 3 to 4 in the next step.
    CoroutineHandler::Stop({});
    CoroutineHandler::Stop(finished);
    host->Step();
    EXPECT_EQ(kept, 4);
    EXPECT_EQ(bound, 4);
    EXPECT_EQ(other, 4);

    // The same Stop serves both hosts; the other scene routine still goes from 4 to 5.
    CoroutineHandler::Stop(keptHandle);
    CoroutineHandler::Stop(boundHandle);
    host->Step();
    EXPECT_EQ(kept, 4);
    EXPECT_EQ(bound, 4);
    EXPECT_EQ(other, 5);

    int survivor = 0;
    CoroutineHandler::Start(Ticker(survivor));
    CoroutineHandler::StopAllOnScene();
    host->Step();
    EXPECT_EQ(other, 5);
    // One tick at its start and one in the step: stopping the scene's routines does not touch the
    // agent's.
    EXPECT_EQ(survivor, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ServiceHostTest, RepeatingWaitWhoseCallbackThrowsKeepsRunningAndLogsEachTime) {
    int calls = 0;
    // The last true makes the wait repeat. It waits before each call, so three steps give three
    // calls and none at the start.
    RoutineHandle h = CoroutineHandler::Start(
        Instruction::NextFrame(),
        [&] {
            ++calls;
            throw std::runtime_error("boom");
        },
        true, true);
    host->Step(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(CountExact(log, LogLevel::Exception,
                         "CoroutineHandler.Wait std::runtime_error - boom\n\n^^^"),
              3);
    EXPECT_EQ(log.Entries().size(), 3u);
    CoroutineHandler::Stop(h);
    host->Step(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(ServiceHostTest, WaitStepsWaitThenCallBackAndResetRewinds) {
    int calls = 0;
    std::shared_ptr<CoroutineHandler::Wait> wait =
        CoroutineHandler::InstructionCallback(Instruction::GameSeconds(2), [&] { ++calls; });
    EXPECT_FALSE(wait->callAction);
    // The first MoveNext offers the instruction to wait on; the second makes the call and returns
    // false to end.
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(wait->Current().kind, Instruction::Kind::GameSeconds);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_EQ(calls, 1);
    // After Reset the next MoveNext is a wait again, so the count stays at 1.
    wait->Reset();
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(calls, 1);

    // No callback: still one wait, then the end.
    CoroutineHandler::Wait bare(Instruction::NextFrame(), nullptr, false);
    EXPECT_TRUE(bare.MoveNext());
    EXPECT_FALSE(bare.MoveNext());
}

}  // namespace
}  // namespace core_test
