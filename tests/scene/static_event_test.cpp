// Static events: handlers run in the order added, nothing runs when the list is empty, and
// a handler whose owner has been destroyed is never called again.
#include <string>
#include <vector>

#include "scene/fixture.h"
#include "scene/static_event.h"

namespace scenetest {
namespace {

using Event = engine::StaticEvent<int>;

class StaticEventTest : public SceneTest {};

TEST_F(StaticEventTest, HandlersRunInOrderAddedAndRemoveByIdOrOwner) {
    Event event;
    std::vector<std::string> calls;
    Probe* a = AddProbe("A");
    Probe* b = AddProbe("B");
    EXPECT_EQ(event.Raise(1), 0);  // empty: nothing raised
    int first = event.Add(*a, [&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.Add(*b, [&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Add([&](int v) { calls.push_back("free" + std::to_string(v)); });
    EXPECT_EQ(event.Raise(7), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7", "free7"}));

    calls.clear();
    EXPECT_TRUE(event.Remove(first));
    EXPECT_FALSE(event.Remove(first));
    EXPECT_EQ(event.RemoveAll(*b), 1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"free2"}));
    EXPECT_EQ(event.Add(Event::Callback{}), 0);  // an empty function is refused
}

TEST_F(StaticEventTest, DestroyedOwnerIsDroppedEvenWithoutUnsubscribing) {
    Event event;
    int calls = 0;
    Probe* owner = AddProbe("Owner");
    event.Add(*owner, [&](int) { ++calls; });
    engine::Destroy(&owner->GetGameObject());
    EXPECT_EQ(event.Count(), 0);  // dead from the moment it is destroyed
    Step();
    EXPECT_EQ(event.Raise(1), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(StaticEventTest, HandlersMayChangeTheListWhileItIsRaised) {
    Event event;
    std::vector<int> calls;
    int second = 0;
    event.Add([&](int v) {
        calls.push_back(1);
        event.Remove(second);                         // not called by this raise
        event.Add([&](int) { calls.push_back(3); });  // waits for the next raise
        (void)v;
    });
    second = event.Add([&](int) { calls.push_back(2); });
    event.Raise(0);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    event.Raise(0);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace scenetest
