#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Coroutine;
using engine::GameObject;
using engine::Routine;

class Runner : public engine::Component {
public:
    std::vector<std::string> log;
};

// Counts live instances, so a test can see a routine's locals released.
struct Tracked {
    explicit Tracked(int* live) : live(live) { ++*live; }
    ~Tracked() { --*live; }
    int* live;
};

Routine WaitScaled(std::vector<std::string>& log, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    log.push_back("scaled");
}

Routine WaitReal(std::vector<std::string>& log, float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    log.push_back("real");
}

Routine HoldLocal(int* live, bool* finished) {
    Tracked local(live);
    co_await engine::WaitForSeconds{10.0f};
    *finished = true;
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await engine::NextFrame{};
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer end");
}

Routine Counter(int& count) {
    while (true) {
        ++count;
        co_await engine::NextFrame{};
    }
}

class Routines : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runner = GameObject::Create("Runner")->AddComponent<Runner>();
    }
    Runner* runner = nullptr;
};

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    engine::Time::SetTimeScale(0.0f);
    runner->StartCoroutine(WaitScaled(runner->log, 1.0f));
    runner->StartCoroutine(WaitReal(runner->log, 2.0f));
    eng().RunFrames(99, 0.02f);
    EXPECT_TRUE(runner->log.empty()) << "1.98 real seconds have passed";
    eng().RunFrames(2, 0.02f);
    ASSERT_EQ(runner->log.size(), 1u);
    EXPECT_EQ(runner->log[0], "real");
    engine::Time::SetTimeScale(1.0f);
    eng().RunFrames(49, 0.02f);
    EXPECT_EQ(runner->log.size(), 1u);
    eng().RunFrames(2, 0.02f);
    EXPECT_EQ(runner->log.size(), 2u);
}

TEST_F(Routines, StoppingMidWaitReleasesLocals) {
    int live = 0;
    bool finished = false;
    Coroutine handle = runner->StartCoroutine(HoldLocal(&live, &finished));
    Frames(3);
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(handle.IsRunning());
    runner->StopCoroutine(handle);
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(finished);
}

TEST_F(Routines, RoutineDiesWithItsOwnerButAPausableOneWaits) {
    int plain = 0;
    int pausable = 0;
    runner->StartCoroutine(Counter(plain));
    runner->StartCoroutine(Counter(pausable), true);
    Frames(3);
    EXPECT_EQ(plain, 4);
    EXPECT_EQ(pausable, 4);
    runner->gameObject()->SetActive(false);
    Frames(3);
    runner->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(plain, 4) << "deactivation stops a routine for good";
    EXPECT_EQ(pausable, 6) << "a pausable routine is held, then goes on";
    int live = 0;
    bool finished = false;
    runner->StartCoroutine(HoldLocal(&live, &finished));
    engine::Object::Destroy(runner->gameObject());
    Frames(1);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(eng().runningCoroutineCount(), 0u);
}

TEST_F(Routines, NestedRoutineRunsInPlaceOfItsParent) {
    runner->StartCoroutine(Outer(runner->log));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"outer start", "inner start"})) << "starts run synchronously";
    Frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(Routines, ConditionsEndOfFrameAndFixedSteps) {
    bool flag = false;
    std::vector<std::string>& log = runner->log;
    auto waiter = [](std::vector<std::string>& out, bool& f) -> Routine {
        co_await engine::WaitUntil([&f] { return f; });
        out.push_back("until");
        co_await engine::WaitForEndOfFrame{};
        out.push_back("end of frame");
        co_await engine::WaitForFixedUpdate{};
        out.push_back("fixed");
    };
    runner->StartCoroutine(waiter(log, flag));
    Frames(5);
    EXPECT_TRUE(log.empty());
    flag = true;
    eng().Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"until", "end of frame"})) << "end of the same frame";
    eng().Frame(0.02f);
    EXPECT_EQ(log.back(), "fixed");
}

TEST_F(Routines, HandSteppingAndWaitingOnAStartedRoutine) {
    std::vector<std::string> log;
    Routine manual = Outer(log);
    ASSERT_TRUE(manual.MoveNext());
    EXPECT_EQ(manual.Current().kind, engine::Yielded::Kind::Nested);
    EXPECT_EQ(log.size(), 1u) << "the nested routine is the caller's to run";

    Coroutine slow = runner->StartCoroutine(WaitScaled(runner->log, 0.5f));
    auto follower = [](std::vector<std::string>& out, Coroutine target) -> Routine {
        co_await target;
        out.push_back("after");
    };
    runner->StartCoroutine(follower(runner->log, slow));
    eng().RunFrames(30, 0.02f);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"scaled", "after"}));
}

TEST_F(Routines, StartingOnAnInactiveOwnerIsRefused) {
    runner->gameObject()->SetActive(false);
    int count = 0;
    Coroutine handle = runner->StartCoroutine(Counter(count));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(_log.errors().empty());
}

} // namespace
