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
