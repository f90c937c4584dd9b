/*
 * Checks the singleton base through three component types: one that records its Init runs, one
 * whose empty Awake leaves its objects unregistered, and one of which no object is made. Each test
 * loads a scene written as text, calls the accessors, and compares objects, persistence, Init
 * counts and log lines. The record of Init runs is static and so shared by the tests, which is why
 * SetUp clears it. Several checks come before a Step, because waking, Init and forgetting a
 * destroyed object must take effect within the call.
 */
#include "core/mono_singleton.h"

#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"
#include "scene/fields.h"

namespace core_test {
namespace {

using engine::LogLevel;

// Counts its Init runs and checks what Init sees of the singleton, as a service does when
// it sets itself up.
class TestSingleton : public KorvaneCore::MonoSingleton<TestSingleton> {
  public:
    static const engine::TypeInfo& StaticType();
    void Init() override {
        inits.push_back(this);
        sawItselfInInit = HasInstance() && Instance() == this;
    }
    // The pointers stay here after an object is destroyed, so they serve for counting and
    // comparing, not for dereferencing.
    static inline std::vector<TestSingleton*> inits;
    static inline bool sawItselfInInit = false;
};

const engine::TypeInfo& TestSingleton::StaticType() {
    // Describing the base is what lets a scene set the inherited _dontDestroyOnLoad field, as the
    // Twins and Keeper scenes do.
    return engine::DefineType<TestSingleton>("TestSingleton", [](auto& t) { DescribeBase(t); });
}

// Skips the base's wake-up, so that several active objects can exist unregistered.
class SilentSingleton : public KorvaneCore::MonoSingleton<SilentSingleton> {
  public:
    static const engine::TypeInfo& StaticType();
    void Awake() override {}
};

const engine::TypeInfo& SilentSingleton::StaticType() {
    return engine::DefineType<SilentSingleton>("SilentSingleton");
}

// Never placed anywhere.
class AbsentSingleton : public KorvaneCore::MonoSingleton<AbsentSingleton> {
  public:
    static const engine::TypeInfo& StaticType();
};

const engine::TypeInfo& AbsentSingleton::StaticType() {
    return engine::DefineType<AbsentSingleton>("AbsentSingleton");
}

class MonoSingletonTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Defines both types before a test loads a scene text that names them.
        TestSingleton::StaticType();
        SilentSingleton::StaticType();
        TestSingleton::inits.clear();
        TestSingleton::sawItselfInInit = false;
        WriteScene("Empty", "");
    }
};

TEST_F(MonoSingletonTest, CreateInstanceMakesOnePersistentObjectSetUpByReturn) {
    Load("Empty");
    TestSingleton* made = TestSingleton::CreateInstance(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject().Name(), "TestSingleton");
    // The true passed to CreateInstance makes the object persistent; the later call without it
    // yields one that is not.
    EXPECT_TRUE(made->GetGameObject().IsPersistent());
    // No Step has run since the call, so Init must have finished inside CreateInstance.
    EXPECT_EQ(TestSingleton::inits, std::vector<TestSingleton*>{made});
    EXPECT_TRUE(TestSingleton::sawItselfInInit);

    // Once it exists, both accessors answer it quietly.
    EXPECT_EQ(TestSingleton::CreateInstance(), made);
    EXPECT_EQ(TestSingleton::Instance(), made);
    // The request is carried out by the following Step; the persistent object outlives the reload
    // and its Init does not run again.
    host->GetWorld().RequestSceneReload();
    host->Step();
    EXPECT_EQ(TestSingleton::Instance(), made);
    EXPECT_EQ(TestSingleton::inits.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // A destroyed instance is forgotten at once, and the next call makes a new one.
    const engine::ObjectId madeId = made->Id();
    // The id was read beforehand, and ids are compared later rather than addresses, since a new
    // object could reuse the old one's memory.
    engine::Destroy(&made->GetGameObject());
    EXPECT_FALSE(TestSingleton::HasInstance());
    host->Step();
    TestSingleton* again = TestSingleton::CreateInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->Id(), madeId);
    EXPECT_FALSE(again->GetGameObject().IsPersistent());
    EXPECT_EQ(TestSingleton::inits.size(), 2u);
}

TEST_F(MonoSingletonTest, SecondObjectOfTheTypeInASceneGoesWholeWithoutInit) {
    WriteScene("Twins", R"(
        {"id": 1, "name": "First", "components": [
            {"type": "TestSingleton", "fields": {"_dontDestroyOnLoad": true}}]},
        {"id": 2, "name": "Second", "components": [{"type": "TestSingleton"}],
         "children": [{"id": 3, "name": "SecondChild"}]})");
    Load("Twins");
    TestSingleton* first = TestSingleton::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "First");
    EXPECT_TRUE(first->GetGameObject().IsPersistent());
    EXPECT_EQ(TestSingleton::inits, std::vector<TestSingleton*>{first});
    // Gone before a Step has run: the duplicate takes its whole object and the children with it,
    // not just the component.
    EXPECT_EQ(host->GetWorld().Find("Second"), nullptr);
    EXPECT_EQ(host->GetWorld().Find("SecondChild"), nullptr);
    host->Step();
    EXPECT_EQ(engine::FindObjectsOfType<TestSingleton>().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MonoSingletonTest, SceneCopyArrivingWhileTheInstanceSurvivesIsDestroyedOnWaking) {
    WriteScene("Keeper", R"(
        {"id": 1, "name": "Keeper", "components": [
            {"type": "TestSingleton", "fields": {"_dontDestroyOnLoad": true}}]})");
    Load("Keeper");
    TestSingleton* original = TestSingleton::Instance();
    ASSERT_NE(original, nullptr);

    // The second load brings its own Keeper beside the surviving one; the copy goes without
    // running Init, so the count stays at 1.
    Load("Keeper");
    EXPECT_EQ(TestSingleton::Instance(), original);
    EXPECT_EQ(engine::FindObjectsOfType<TestSingleton>().size(), 1u);
    EXPECT_EQ(TestSingleton::inits.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MonoSingletonTest, InstanceOfATypeWithNoObjectLogsEachTimeAndAnswersNone) {
    Load("Empty");
    // HasInstance answers false without logging, where Instance logs an error on each failing
    // call.
    EXPECT_FALSE(AbsentSingleton::HasInstance());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(AbsentSingleton::Instance(), nullptr);
    EXPECT_EQ(AbsentSingleton::Instance(), nullptr);
    EXPECT_EQ(
        CountExact(log, LogLevel::Error,
                   "[MonoSingleton] You are trying to get not created instance of AbsentSingleton"),
        2);
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(MonoSingletonTest, UnregisteredObjectsAreAdoptedFirstFoundWithTheirErrors) {
    WriteScene("Pair", R"(
        {"id": 1, "name": "A", "components": [{"type": "SilentSingleton"}]},
        {"id": 2, "name": "B", "components": [{"type": "SilentSingleton"}]})");
    Load("Pair");
    SilentSingleton* a = engine::FindObjectsOfType<SilentSingleton>().front();

    // With nothing registered, Instance searches for objects of the type, takes the first of the
    // two and logs once that there is more than one.
    EXPECT_EQ(SilentSingleton::Instance(), a);
    EXPECT_EQ(CountExact(log, LogLevel::Error,
                         "[MonoSingleton] Something went really wrong - there should never be more "
                         "than 1 SilentSingleton!"),
              1);
    EXPECT_EQ(log.Entries().size(), 1u);

    // Quitting clears the registration; CreateInstance then adopts the first again, with
    // its own wording, and leaves it where it is.
    host->Quit();
    EXPECT_FALSE(SilentSingleton::HasInstance());
    log.Clear();
    EXPECT_EQ(SilentSingleton::CreateInstance(true), a);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(
        log.Entries()[0].message,
        "[MonoSingleton]: You trying to create instance of SilentSingleton, but it is already "
        "existing!");
    EXPECT_EQ(log.Entries()[0].context, "A");
    EXPECT_EQ(log.Entries()[1].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[1].message,
              "[MonoSingleton]: Something went really wrong - there should never be more than 1 "
              "SilentSingleton!");
    // The true given above does not reach an adopted object, and no new object named after the
    // type appears either.
    EXPECT_FALSE(a->GetGameObject().IsPersistent());
    EXPECT_EQ(host->GetWorld().Find("SilentSingleton"), nullptr);
}

}  // namespace
}  // namespace core_test
