#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace {

using engine::Event;
using engine::ListenerId;

TEST(Event, RemovalDuringARaiseIsSafe) {
    Event<int> event;
    std::vector<std::string> calls;
    ListenerId second = 0;
    ListenerId self = 0;
    self = event.Add([&](int) {
        calls.push_back("self");
        event.Remove(self);
    });
    event.Add([&](int) {
        calls.push_back("remover");
        event.Remove(second);
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Add([&](int value) {
        calls.push_back("adder");
        if (value == 1) {
            event.Add([&](int) { calls.push_back("late"); });
        }
    });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "remover", "adder"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "adder", "late"}));
}

TEST(Event, OwnerKeyRemovesAllOfItsListeners) {
    Event<> event;
    int owner = 0;
    int calls = 0;
    event.Add(&owner, [&] { ++calls; });
    event.Add(&owner, [&] { ++calls; });
    event.Add([&] { calls += 10; });
    EXPECT_EQ(event.ListenerCount(), 3u);
    event.RemoveAll(&owner);
    event.Invoke();
    EXPECT_EQ(calls, 10);
    event.Clear();
    EXPECT_FALSE(event.HasListeners());
}

} // namespace

namespace {

TEST(Subscription, ListenerLeavesWhenTheHandleGoes) {
    Event<int> event;
    int calls = 0;
    {
        engine::Subscription subscription = event.Subscribe([&](int) { ++calls; });
        event.Invoke(1);
        EXPECT_TRUE(subscription.IsBound());
    }
    event.Invoke(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.HasListeners());
}

TEST(Subscription, MovedAssignedAndResetHandlesRemoveExactlyTheirOwnListener) {
    Event<> event;
    std::vector<std::string> calls;
    engine::Subscription a = event.Subscribe([&] { calls.push_back("a"); });
    engine::Subscription b = event.Subscribe([&] { calls.push_back("b"); });
    engine::Subscription moved = std::move(a);
    EXPECT_FALSE(a.IsBound());
    a.Reset();  // an emptied handle removes nothing
    event.Invoke();
    moved = std::move(b);  // drops "a", keeps "b"
    event.Invoke();
    moved.Reset();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(Subscription, AHandleOutlivingItsEventIsHarmless) {
    engine::Subscription subscription;
    {
        Event<> event;
        subscription = event.Subscribe([] {});
        EXPECT_TRUE(subscription.IsBound());
    }
    EXPECT_FALSE(subscription.IsBound());
    subscription.Reset();
}

TEST(Subscription, AHandleDroppedDuringARaiseStopsItsListenerAtOnce) {
    Event<> event;
    std::vector<std::string> calls;
    engine::Subscription later;
    engine::Subscription first = event.Subscribe([&] {
        calls.push_back("first");
        later.Reset();
    });
    later = event.Subscribe([&] { calls.push_back("later"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(Subscription, ClearingForASceneKeepsOnlyPersistentListeners) {
    Event<bool> event;
    std::vector<std::string> calls;
    engine::Subscription scene = event.Subscribe([&](bool) { calls.push_back("scene"); });
    engine::Subscription service = event.SubscribePersistent([&](bool) { calls.push_back("service"); });
    event.Add(&calls, [&](bool) { calls.push_back("keyed"); });
    event.ClearNonPersistent();
    event.Invoke(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"service"}));
    scene.Reset();  // its listener is already gone
    service.Reset();
    EXPECT_FALSE(event.HasListeners());
}

TEST(SubscriptionList, ClearRemovesEveryListener) {
    Event<> one;
    Event<int> two;
    int calls = 0;
    engine::SubscriptionList list;
    list += one.Subscribe([&] { ++calls; });
    list += two.Subscribe([&](int) { ++calls; });
    one.Invoke();
    two.Invoke(1);
    list.Clear();
    one.Invoke();
    two.Invoke(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(list.empty());
}

} // namespace
