// The frame loop: the order of one frame, fixed steps against game time, requested scene
// loads, application notices, faulty hooks, and routines ending with their behaviour.
#include "loop/frame_loop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "base/log.h"
#include "loop/routine_host.h"
#include "loop/time.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace {

using engine::FrameStage;
using engine::GameObject;
using Log = std::vector<std::string>;

// One log shared by every Ticker and stage callback in the process. It outlives the hosts, so
// notes made while a host is torn down still have somewhere to go, but it also has to be cleared
// between tests.
Log& Events() {
    static Log events;
    return events;
}

// Logs its per-frame hooks and notices as "<object>.<hook>".
class Ticker : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    // Runs after OnDestroy and still asks the object for its name, so the object has to outlast
    // its components.
    ~Ticker() override { Note("~"); }

    void FixedUpdate() override {
        Note("FixedUpdate");
        // Keeps what DeltaTime answers inside a fixed step. It stays 0 if no fixed step has run.
        fixedDelta = engine::Time::DeltaTime();
    }
    void Update() override {
        // The note goes in before the callback and the throw, so an Update that fails still shows
        // in the log.
        Note("Update");
        if (onUpdate) onUpdate(*this);
        if (throwInUpdate) throw std::runtime_error("tick failed");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (throwInDestroy) throw std::runtime_error("cleanup failed");
    }
    void OnApplicationFocus(bool hasFocus) override { Note(hasFocus ? "Focus" : "Blur"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    // Empty unless a test sets it. It runs inside Update, where a test can act in the middle of a
    // frame.
    std::function<void(Ticker&)> onUpdate;
    bool throwInUpdate = false;
    bool throwInDestroy = false;
    float fixedDelta = 0;

  private:
    void Note(const std::string& what) { Events().push_back(GetGameObject().Name() + "." + what); }
};

// The name given here is what the scene files use as a component type and what the log puts before
// a failing hook, as in "LoopTicker.Update".
const engine::TypeInfo& Ticker::StaticType() {
    return engine::DefineType<Ticker>("LoopTicker");
}

// A host on a resource folder of its own.
class FrameLoopTest : public ::testing::Test {
  protected:
    FrameLoopTest() {
        Ticker::StaticType();  // known by name before a scene file names it
        // Notes left by an earlier test would break the exact comparisons of the whole log.
        Events().clear();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("heartstring-loop-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Must be set before the next line, which builds the host from these settings.
        settings.resourceRoot = folder.string();
        host = std::make_unique<heartstring::HeadlessHost>(settings);
    }
    ~FrameLoopTest() override {
        // The host goes first, so nothing is using the folder when it is removed. The error code
        // form of remove_all reports a failure without throwing out of a destructor.
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The object goes into the current world, which owns it. The pointer is good only until the
    // object is freed.
    static Ticker* AddTicker(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Ticker>();
    }
    engine::FrameLoop& Loop() { return host->Loop(); }
    void Step(int frames = 1) { host->Step(frames); }

    // Declared first, so the capture is in place before the host is built and is still there while
    // the host is destroyed.
    engine::LogCapture log;
    std::filesystem::path folder;
    heartstring::HostSettings settings;
    std::unique_ptr<heartstring::HeadlessHost> host;
};

// The systems are added in exactly the reverse of the order they should run in, so a loop that ran
// them in order of adding would fail.
TEST_F(FrameLoopTest, OneFrameRunsItsStagesInOrder) {
    AddTicker("T");
    for (auto [stage, name] : {std::pair{FrameStage::Render, "Render"},
                               {FrameStage::Sound, "Sound"},
                               {FrameStage::CameraDirector, "CameraDirector"},
                               {FrameStage::PointerPoll, "PointerPoll"},
                               {FrameStage::Tweens, "Tweens"},
                               {FrameStage::Contacts, "Contacts"},
                               {FrameStage::Rope, "Rope"},
                               {FrameStage::Physics, "Physics"},
                               {FrameStage::Input, "Input"}}) {
        Loop().AddSystem(stage, [name = std::string(name)] { Events().push_back(name); });
    }
    // The handle is a parameter, so it is copied into the coroutine frame. A raw pointer would
    // dangle when the routine comes round again in the second frame, after the object has been
    // freed.
    auto routine = [](engine::Handle<GameObject> doomed) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame();
            Events().push_back("Routine");
            engine::Destroy(doomed.Get());  // freed at the very end
        }
    };
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Ticker>();
    // The routine belongs to T, not to Doomed, so destroying Doomed does not end it. Its first
    // step runs up to the wait right here and logs nothing.
    engine::StartRoutine(*engine::World::Current().Find("T")->GetComponent<Ticker>(),
                         routine(doomed));
    Step();
    // Doomed is destroyed between Update and LateUpdate: it gets the first but not the second,
    // while OnDestroy and the destructor wait until after Render.
    EXPECT_EQ(Events(),
              (Log{"Input", "T.FixedUpdate", "Doomed.FixedUpdate", "Physics", "Rope", "Contacts",
                   "T.Update", "Doomed.Update", "Routine", "Tweens", "T.LateUpdate", "PointerPoll",
                   "CameraDirector", "Sound", "Render", "Doomed.OnDestroy", "Doomed.~"}));

    Events().clear();
    // Moves the camera director from its place after PointerPoll to straight after Contacts, ahead
    // of Update.
    Loop().SetCameraDirectorInFixedStep(true);
    Step();
    EXPECT_EQ(Events(), (Log{"Input", "T.FixedUpdate", "Physics", "Rope", "Contacts",
                             "CameraDirector", "T.Update", "Routine", "Tweens", "T.LateUpdate",
                             "PointerPoll", "Sound", "Render"}));
}

TEST(FrameLoop, TheNewestLiveLoopIsCurrentWhateverOrderLoopsGoIn) {
    // The worlds are declared before the loops that refer to them, so they are destroyed after
    // them.
    engine::World firstWorld, secondWorld;
    auto first = std::make_unique<engine::FrameLoop>(firstWorld);
    auto second = std::make_unique<engine::FrameLoop>(secondWorld);
    EXPECT_EQ(engine::FrameLoop::Current(), second.get());
    // Kept only as an address to ask about. It must not be followed once the loop is gone.
    const engine::FrameLoop* gone = first.get();
    first.reset();  // the older one goes first, as a test's last host does
    EXPECT_FALSE(engine::FrameLoop::IsAlive(gone));
    EXPECT_TRUE(engine::FrameLoop::IsAlive(second.get()));
    EXPECT_EQ(engine::FrameLoop::Current(), second.get());
    second.reset();
    EXPECT_EQ(engine::FrameLoop::Current(), nullptr) << "never a loop that is gone";
    EXPECT_FALSE(engine::FrameLoop::IsAlive(nullptr));
}

// Game time piles up until it fills a step of 1/60 s. At quarter speed a 60 FPS frame adds 1/240
// s, so a step falls due on frames 4 and 8; at 30 FPS a frame adds 2/60 s and owes two steps.
TEST(FrameLoop, FixedStepsFollowScaledGameTime) {
    struct Case {
        const char* what;
        float frameSeconds;
        float timeScale;
        std::vector<int> steps;  // fixed steps in each of the first frames
    };
    const Case cases[] = {
        {"60 FPS", 1.0f / 60.0f, 1.0f, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"quarter speed", 1.0f / 60.0f, 0.25f, {0, 0, 0, 1, 0, 0, 0, 1}},
        {"frozen", 1.0f / 60.0f, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"30 FPS", 1.0f / 30.0f, 1.0f, {2, 2, 2, 2}},
        {"double speed", 1.0f / 60.0f, 2.0f, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heartstring::HostSettings settings;
        settings.frameSeconds = c.frameSeconds;
        // A new host for each case, with a loop that has no time left over from the case before.
        heartstring::HeadlessHost host(settings);
        engine::Time::SetTimeScale(c.timeScale);
        Ticker* t = GameObject::Create("T")->AddComponent<Ticker>();
        std::vector<int> steps;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            host.Step();
            steps.push_back(host.Loop().LastFixedSteps());
        }
        EXPECT_EQ(steps, c.steps);
        // The frozen case never reaches FixedUpdate, so it has no length to check. In the others
        // the step stays 1/60 s whatever the scale: the scale changes how many steps run, not how
        // long they are.
        if (c.timeScale > 0) {
            EXPECT_FLOAT_EQ(t->fixedDelta, 1.0f / 60.0f);
        }
    }
    // There is no fixture here to clear the shared log, so the test does it.
    Events().clear();
}

// A NaN added to the time owed to fixed steps would stay there and stop them for good. The
// ordinary frame after the two bad ones must get exactly one step, which shows that nothing was
// lost or left owing.
TEST_F(FrameLoopTest, BadFrameLengthsDoNotStopTheFixedSteps) {
    Loop().RunFrame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Loop().LastFixedSteps(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "frame length"), 1);
    Loop().RunFrame(-1.0f);
    EXPECT_EQ(Loop().LastFixedSteps(), 0);
    Loop().RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Loop().LastFixedSteps(), 1);
    Loop().RunFrame(10.0f);  // a long stall counts as a quarter of a second
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.25f);
    // A quarter of a second holds 15 steps of 1/60 s. One either way is allowed for rounding and
    // for time left from the frame before.
    EXPECT_NEAR(Loop().LastFixedSteps(), 15, 1);
}

TEST_F(FrameLoopTest, SystemsMayAddAndRemoveSystemsWhileTheyRun) {
    Log calls;
    // Captured by reference, because the id is known only when AddSystem returns, after the
    // callback has been made.
    int once = 0;
    // Each callback reads its own captures after changing the list of systems, which must
    // not free or move a callback while it runs.
    once = Loop().AddSystem(FrameStage::Tweens, [this, &calls, &once, tag = std::string(40, 'o')] {
        // The callback takes itself off the list and then reads its tag. Forty characters are too
        // many for a string's inline buffer in the common libraries, so the text sits on the heap
        // and would be gone if the callback had been freed.
        Loop().RemoveSystem(once);
        calls.push_back(tag);
    });
    Loop().AddSystem(FrameStage::Sound, [this, &calls] {
        // True in the first frame only, when the list holds just the tag. Adding 64 systems makes
        // the list grow while this callback is still running.
        if (calls.size() == 1)
            for (int i = 0; i < 64; ++i) Loop().AddSystem(FrameStage::Render, [] {});
        calls.push_back("sound");
    });
    Step(2);
    // Two frames: the first system ran once and was gone, the second ran in both.
    EXPECT_EQ(calls, (Log{std::string(40, 'o'), "sound", "sound"}));
}

TEST_F(FrameLoopTest, ARequestedSceneLoadTakesEffectAtTheEndOfTheFrame) {
    std::ofstream(folder / "Next.json")
        << R"({"format": 1, "objects": [{"name": "Fresh", "components": [{"type": "LoopTicker"}]}]})";
    // Old asks for the load from its own Update, so a load done at once would free it inside its
    // own hook.
    Ticker* old = AddTicker("Old");
    bool asked = false;
    old->onUpdate = [&](Ticker&) {
        if (!asked) engine::World::Current().RequestSceneLoad("Next");
        asked = true;
    };
    // Systems belong to the loop and not to the scene, so this one is still there after the load
    // and can report on both frames.
    Loop().AddSystem(FrameStage::Render, [] {
        const bool loaded = engine::World::Current().Find("Fresh") != nullptr;
        Events().push_back(loaded ? "Render(loaded)" : "Render");
    });
    Step();
    // Old still gets its LateUpdate, and Render does not see Fresh yet. The swap comes after that,
    // and Fresh has its first hooks in the next frame.
    EXPECT_EQ(Events(), (Log{"Old.FixedUpdate", "Old.Update", "Old.LateUpdate", "Render",
                             "Old.OnDestroy", "Old.~"}));
    EXPECT_EQ(engine::World::Current().CurrentScene(), "Next");
    Events().clear();
    Step();
    EXPECT_EQ(Events(),
              (Log{"Fresh.FixedUpdate", "Fresh.Update", "Fresh.LateUpdate", "Render(loaded)"}));
}

TEST_F(FrameLoopTest, AnImmediateLoadAskedForMidFrameWaitsForTheEndOfTheFrame) {
    // A button's click listener or a tween callback runs in a stage, not in a hook.
    std::ofstream(folder / "Next.json")
        << R"({"format": 1, "objects": [{"name": "Fresh", "components": [{"type": "LoopTicker"}]}]})";
    AddTicker("Old");
    bool asked = false;
    Loop().AddSystem(FrameStage::Tweens, [&] {
        if (!asked) engine::World::Current().LoadSceneNow("Next");
        asked = true;
    });
    // Looks for the old scene's object after the load was asked for; finding it shows that the old
    // scene is drawn to the end of the frame.
    Loop().AddSystem(FrameStage::Render, [] {
        Events().push_back(engine::World::Current().Find("Old") ? "Render(old)" : "Render");
    });
    Step();
    EXPECT_EQ(Events(), (Log{"Old.FixedUpdate", "Old.Update", "Old.LateUpdate", "Render(old)",
                             "Old.OnDestroy", "Old.~"}));
    EXPECT_EQ(engine::World::Current().CurrentScene(), "Next");
}

TEST_F(FrameLoopTest, NoticesReachActiveEnabledBehavioursOnly) {
    AddTicker("On");
    AddTicker("Disabled")->SetEnabled(false);
    AddTicker("Inactive")->GetGameObject().SetActive(false);
    // No frame is run in this test, so the object is only marked for destruction and not yet
    // freed. It must be passed over all the same.
    engine::Destroy(&AddTicker("Destroyed")->GetGameObject());
    host->Focus(false);
    host->Pause(true);
    host->Pause(false);
    host->Focus(true);
    host->Quit();
    EXPECT_EQ(Events(), (Log{"On.Blur", "On.Pause", "On.Resume", "On.Focus", "On.Quit"}));
}

TEST_F(FrameLoopTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    Ticker* faulty = AddTicker("Faulty");
    faulty->throwInUpdate = true;
    faulty->throwInDestroy = true;
    AddTicker("Next");
    Step(2);
    // Two frames give two entries: a hook that throws does not switch its behaviour off.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "LoopTicker.Update: tick failed"), 2);
    EXPECT_EQ(log.Entries().back().context, "Faulty");
    // The throw costs Faulty only the rest of its Update. It keeps its own LateUpdate, and Next
    // misses nothing.
    const Log frame = {"Faulty.FixedUpdate", "Next.FixedUpdate",  "Faulty.Update",
                       "Next.Update",        "Faulty.LateUpdate", "Next.LateUpdate"};
    Log twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(Events(), twice);

    engine::Destroy(&faulty->GetGameObject());
    Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "LoopTicker.OnDestroy: cleanup failed"), 1);
    EXPECT_EQ(Events().back(), "Faulty.~");  // freed all the same
}

// Counts once inside StartRoutine and once for each later frame, so n frames give n + 1. The
// counter is held by reference and must outlive the routine.
engine::Routine CountFrames(int& frames) {
    for (;;) {
        ++frames;
        co_await engine::NextFrame();
    }
}

TEST_F(FrameLoopTest, RoutinesEndWhenTheirObjectIsSwitchedOffOrDestroyed) {
    GameObject* parent = GameObject::Create("Parent");
    Ticker* child = AddTicker("Child");
    // Child is never switched off itself, so its routine can end only because the parent above it
    // goes inactive.
    child->GetNode().SetParent(&parent->GetNode());
    Ticker* self = AddTicker("Self");
    Ticker* doomed = AddTicker("Doomed");
    int childFrames = 0, selfFrames = 0, doomedFrames = 0;
    engine::StartRoutine(*child, CountFrames(childFrames));
    engine::StartRoutine(*self, CountFrames(selfFrames));
    engine::StartRoutine(*doomed, CountFrames(doomedFrames));
    Step(2);
    // One from the start and one for each of the two frames.
    EXPECT_EQ(childFrames, 3);
    EXPECT_EQ(Loop().Routines().Count(*child), 1);

    parent->SetActive(false);
    self->GetGameObject().SetActive(false);
    engine::Destroy(&doomed->GetGameObject());  // ends at once, not when freed
    EXPECT_EQ(Loop().Routines().Count(*child), 0);
    EXPECT_EQ(Loop().Routines().Count(*self), 0);
    EXPECT_EQ(Loop().Routines().Count(*doomed), 0);
    // Doomed is freed during these frames. Its pointer must not be used from here on, only its
    // counter.
    Step(2);
    parent->SetActive(true);
    self->GetGameObject().SetActive(true);
    Step(2);
    EXPECT_EQ(childFrames, 3);  // switching back on does not bring them back
    EXPECT_EQ(selfFrames, 3);
    EXPECT_EQ(doomedFrames, 3);

    // Nor can one start on a switched-off object.
    self->GetGameObject().SetActive(false);
    // A refused start gives back a handle that tests false and logs one error.
    EXPECT_FALSE(engine::StartRoutine(*self, CountFrames(selfFrames)));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "inactive"), 1);
}

}  // namespace
