#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/HelperClasses/RoutineHandler.h"
#include "game/HelperClasses/WaitForRealSeconds.h"
#include "tests/support/TestSupport.h"

namespace {

using virel::RoutineHandler;
using virel::WaitForRealSeconds;

engine::Routine EndsAtOnce(int* steps) {
    ++*steps;
    co_return;
}

engine::Routine WaitsOneSecond(int* steps) {
    ++*steps;
    co_await engine::WaitForSeconds{1.0f};
    ++*steps;
}

engine::Routine Inner(int* steps) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    ++*steps;
}

engine::Routine Outer(int* steps) {
    co_await Inner(steps);
    ++*steps;
}

engine::Routine WaitsRealTime(float seconds, bool* done) {
    co_await WaitForRealSeconds(seconds);
    *done = true;
}

class Host : public engine::Component {};

class Routines : public vtest::EngineTest {
protected:
    Host* host() {
        if (_host == nullptr) {
            _host = engine::GameObject::Create("Host")->AddComponent<Host>();
        }
        return _host;
    }
    Host* _host = nullptr;
};

TEST_F(Routines, ARoutineThatEndsAtItsFirstStepIsDoneAtTheFirstResume) {
    int steps = 0;
    RoutineHandler handler(EndsAtOnce(&steps));
    EXPECT_FALSE(handler.IsDone());
    engine::Routine run = handler.Run();
    EXPECT_EQ(steps, 0) << "nothing runs before the first resume";
    EXPECT_FALSE(run.MoveNext()) << "it yields nothing";
    EXPECT_TRUE(handler.IsDone());
    EXPECT_EQ(steps, 1);
}

TEST_F(Routines, PassesOnTheWrappedWaits) {
    int steps = 0;
    RoutineHandler handler(WaitsOneSecond(&steps));
    engine::Routine run = handler.Run();
    ASSERT_TRUE(run.MoveNext());
    EXPECT_EQ(run.Current().kind, engine::Yielded::Kind::Seconds);
    EXPECT_FLOAT_EQ(run.Current().seconds, 1.0f);
}

TEST_F(Routines, DoneOnlyAfterTheWrappedRoutineEnds) {
    int steps = 0;
    RoutineHandler handler(WaitsOneSecond(&steps));
    host()->StartCoroutine(handler.Run());
    Frames(30);
    EXPECT_FALSE(handler.IsDone()) << "half a second in";
    EXPECT_EQ(steps, 1);
    Frames(35);
    EXPECT_TRUE(handler.IsDone());
    EXPECT_EQ(steps, 2);
}

TEST_F(Routines, NestedRoutinesRunAsIfStartedDirectly) {
    int direct = 0;
    int wrapped = 0;
    host()->StartCoroutine(Outer(&direct));
    RoutineHandler handler(Outer(&wrapped));
    host()->StartCoroutine(handler.Run());
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        EXPECT_EQ(wrapped, direct) << "frame " << frame;
    }
    EXPECT_EQ(wrapped, 2);
    EXPECT_TRUE(handler.IsDone());
}

TEST_F(Routines, AHandlerDroppedEarlyLeavesItsRunSafe) {
    int steps = 0;
    {
        RoutineHandler handler(WaitsOneSecond(&steps));
        host()->StartCoroutine(handler.Run());
    }
    Frames(70);
    EXPECT_EQ(steps, 2);
}

TEST_F(Routines, AHandlerWhoseHostIsDisabledNeverFinishes) {
    int steps = 0;
    RoutineHandler handler(WaitsOneSecond(&steps));
    host()->StartCoroutine(handler.Run());
    Frames(1);
    host()->SetEnabled(false);
    Frames(90);
    EXPECT_FALSE(handler.IsDone());
}

TEST_F(Routines, RealSecondsPassWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.0f);
    bool done = false;
    host()->StartCoroutine(WaitsRealTime(2.0f, &done));
    Frames(110);
    EXPECT_FALSE(done);
    Frames(15);
    EXPECT_TRUE(done);
}

TEST_F(Routines, ZeroRealSecondsEndAtTheFirstCheck) {
    Frames(3);
    WaitForRealSeconds wait(0.0f);
    EXPECT_FALSE(wait.KeepWaiting());
    WaitForRealSeconds later(0.5f);
    EXPECT_FLOAT_EQ(later.EndTime, static_cast<float>(engine::Time::realtimeSinceStartup()) + 0.5f);
    EXPECT_TRUE(later.KeepWaiting());
}

} // namespace
