// Game speed: the requester stack, pauses, hit stop on real time and the
// ball's slow motion with its eased exit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "tests/support/TestSupport.h"

namespace virel {
namespace {

// Drives GameSpeedManager through time scale requests, pauses and slow motion, and reads the
// result from engine::Time. Requesters are identified by address, so plain local ints can stand in
// for game objects. A change is followed by at least one frame before the scale is read, because
// the manager applies its state as frames run. Waits and the slow motion exit are measured in real
// time, since game time stands still at scale 0. This frame length turns those durations into
// frame counts and tolerances.
constexpr float kFrame = 1.0f / 60.0f;

// Counts physics steps, to show when they stop.
class StepCounter : public engine::Component {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// Does what the ball does for a hit stop: ask for time scale 0, wait on real time, withdraw.
class HitStopper : public engine::Component {
public:
    void HitStop(float seconds) { StartCoroutine(Run(seconds)); }
    // True from the request until its withdrawal; tests poll it to see when the stop ends.
    bool waiting = false;

private:
    engine::Routine Run(float seconds) {
        waiting = true;
        GameSpeedManager* speed = kestrel::Service<GameSpeedManager>::Instance();
        // The component itself is the key, so two stoppers hold separate requests.
        speed->PushTimeScaleRequest(0.0f, this);
        // A wait on game time would not finish here, as the request above has stopped that clock.
        co_await engine::WaitForSecondsRealtime{seconds};
        // Withdrawn before the flag drops, so a test that sees waiting turn false knows the
        // request is gone. The scale itself follows one frame later.
        speed->PopTimeScaleRequest(this);
        waiting = false;
    }
};

class GameSpeedTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.02f);
        _speed = engine::GameObject::Create("GameSpeed")->AddComponent<GameSpeedManager>();
        _counter = engine::GameObject::Create("Counter")->AddComponent<StepCounter>();
        // The events are static and these listeners write to members of this fixture. Their ids
        // are kept so that TearDown can remove them; otherwise a later test's slow motion would
        // call into a destroyed fixture.
        _starts = GameSpeedManager::OnSlowmoStart.Add([this](bool ko) { _startEvents.push_back(ko); });
        _stops = GameSpeedManager::OnSlowmoStop.Add([this] { ++_stopEvents; });
    }
    void TearDown() override {
        GameSpeedManager::OnSlowmoStart.Remove(_starts);
        GameSpeedManager::OnSlowmoStop.Remove(_stops);
        EngineTest::TearDown();
    }

    // The physics step shrinks with the scale, 0.02 * 0.5 = 0.01, which keeps the number of steps
    // per real second the same. Not usable during a pause, where the step is left at its last
    // value.
    void ExpectScale(float scale) {
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f * scale);
    }

    GameSpeedManager* _speed = nullptr;
    StepCounter* _counter = nullptr;
    // One entry per start, holding the knock-out flag it was raised with.
    std::vector<bool> _startEvents;
    int _stopEvents = 0;
    engine::ListenerId _starts = 0;
    engine::ListenerId _stops = 0;
};

TEST_F(GameSpeedTest, TheMostRecentRequesterStillAskingWins) {
    int a = 0;
    int b = 0;
    Frames(1);
    ExpectScale(1.0f);
    _speed->PushTimeScaleRequest(0.5f, &a);
    _speed->PushTimeScaleRequest(0.2f, &b);
    Frames(1);
    ExpectScale(0.2f);
    // A second push by the same requester changes its value in place and does not move it to the
    // top. The new 0.3 shows only once B has withdrawn.
    _speed->PushTimeScaleRequest(0.3f, &a);  // A keeps its place below B
    Frames(1);
    ExpectScale(0.2f);
    _speed->PopTimeScaleRequest(&b);
    Frames(1);
    ExpectScale(0.3f);
    _speed->PopTimeScaleRequest(&a);
    Frames(1);
    ExpectScale(1.0f);
    _speed->PopTimeScaleRequest(&a);  // no request: nothing happens
    Frames(1);
    ExpectScale(1.0f);
    // A pop without a matching request is not treated as an error.
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(GameSpeedTest, DroppingARequestBelowTheTopKeepsTheTopAndLeavesNoStaleEntry) {
    int a = 0;
    int b = 0;
    _speed->PushTimeScaleRequest(0.5f, &a);
    _speed->PushTimeScaleRequest(0.25f, &b);
    // A leaves from underneath B. If its entry stayed usable, popping B would bring back 0.5
    // instead of 1.
    _speed->PopTimeScaleRequest(&a);
    Frames(1);
    ExpectScale(0.25f);
    _speed->PopTimeScaleRequest(&b);  // A's dropped entry goes with it
    Frames(1);
    ExpectScale(1.0f);
    _speed->PushTimeScaleRequest(0.5f, &a);  // A asks anew and goes on top
    Frames(1);
    ExpectScale(0.5f);
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(GameSpeedTest, PauseRequestsAreCountedAndFreezeWhateverTheStackHolds) {
    int a = 0;
    _speed->PushTimeScaleRequest(0.5f, &a);
    Frames(1);
    _speed->PauseGame();
    _speed->PauseGame();
    // Two requests minus one leaves one, so the game is still paused.
    _speed->UnpauseGame();
    EXPECT_TRUE(_speed->IsPaused());
    Frames(1);
    // ExpectScale does not fit here: the 0.01 step comes from the 0.5 request, while a pause sets
    // only the time scale. A request for scale 0 does take the step to 0, as the hit stop test
    // shows.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f);  // the step keeps its last value
    const float before = engine::Time::time();
    const int steps = _counter->steps;
    Frames(30);
    EXPECT_FLOAT_EQ(engine::Time::time(), before);
    EXPECT_EQ(_counter->steps, steps);

    _speed->UnpauseGame();
    _speed->UnpauseGame();  // one more than asked: stays at 0
    EXPECT_FALSE(_speed->IsPaused());
    Frames(1);
    ExpectScale(0.5f);
    // Shows why the count must not drop below 0: at -1 this pause would only bring it back to 0
    // and the game would keep running.
    _speed->PauseGame();
    EXPECT_TRUE(_speed->IsPaused());
}

TEST_F(GameSpeedTest, HitStopFreezesForItsRealTimeThenRestoresTheScaleBelow) {
    int slowmo = 0;
    _speed->PushTimeScaleRequest(0.5f, &slowmo);
    Frames(2);
    ExpectScale(0.5f);

    auto* ball = engine::GameObject::Create("Ball")->AddComponent<HitStopper>();
    ball->HitStop(0.3f);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0f);
    const float gameTime = engine::Time::time();
    const int steps = _counter->steps;
    const double started = engine::Time::realtimeSinceStartup();

    int frozenFrames = 0;
    // The frame limit ends the test if the stop is never withdrawn.
    while (ball->waiting && frozenFrames < 1000) {
        Frames(1);
        ++frozenFrames;
    }
    const double held = engine::Time::realtimeSinceStartup() - started;
    // The clock was read after the frame that applied the freeze, and the end is noticed only on a
    // frame boundary, so the measured time may be off by one frame either way.
    EXPECT_GE(held, 0.3 - kFrame - 1e-6);
    EXPECT_LE(held, 0.3 + kFrame + 1e-6);
    EXPECT_FLOAT_EQ(engine::Time::time(), gameTime);  // no game time passed
    EXPECT_EQ(_counter->steps, steps);                 // and no physics step ran

    Frames(1);
    ExpectScale(0.5f);
    Frames(5);
    EXPECT_GT(engine::Time::time(), gameTime);
    EXPECT_GT(_counter->steps, steps);
}

TEST_F(GameSpeedTest, OverlappingHitStopsHoldUntilTheLastEnds) {
    auto* first = engine::GameObject::Create("First")->AddComponent<HitStopper>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<HitStopper>();
    first->HitStop(0.1f);
    // Three frames are 0.05 s, so the first stop ends near 0.1 s and the second near 0.35 s. The
    // first then withdraws from below the second.
    Frames(3);
    second->HitStop(0.3f);
    Frames(1);
    int frames = 0;
    while (first->waiting && frames < 1000) {
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        Frames(1);
        ++frames;
    }
    Frames(1);
    EXPECT_TRUE(second->waiting);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);  // the later stop still holds
    // The count carries on from the first loop, so both share the limit of 1000 frames.
    while (second->waiting && frames < 1000) {
        Frames(1);
        ++frames;
    }
    Frames(1);
    ExpectScale(1.0f);
}

TEST_F(GameSpeedTest, SlowMotionDeepensAsTheBallClosesIn) {
    int ball = 0;
    struct Case {
        float ratio;
        bool ko;
        float scale;
    };
    // m = 0.5: full depth up to 0.5, none from 1.0 on.
    const Case cases[] = {{0.1f, false, 0.7f}, {0.5f, false, 0.7f}, {0.75f, false, 0.85f}, {1.0f, false, 1.0f},
                          {2.0f, false, 1.0f}, {0.5f, true, 0.2f},  {0.75f, true, 0.6f}};
    for (const Case& c : cases) {
        // The same requester calls again each time, so this renews one slow motion. Neither a new
        // ratio, a ratio that gives full speed nor a switch to knock-out counts as a new start.
        _speed->SetSlowmo(true, &ball, c.ko, c.ratio);
        Frames(1);
        EXPECT_NEAR(engine::Time::timeScale(), c.scale, 1e-5f) << c.ratio << (c.ko ? " ko" : "");
        EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.02f * c.scale, 1e-6f);
    }
    EXPECT_EQ(_startEvents, std::vector<bool>{false});  // renewals raise nothing
}

TEST_F(GameSpeedTest, SlowMotionEasesBackOnRealTimeAndAnnouncesItsEnd) {
    int ball = 0;
    _speed->SetSlowmo(false, &ball, false, 0.0f);  // off while inactive: nothing
    _speed->SetSlowmo(true, &ball, true, 0.0f);
    Frames(1);
    EXPECT_NEAR(engine::Time::timeScale(), 0.2f, 1e-5f);
    _speed->SetSlowmo(false, &ball, false, 0.0f);
    // Inactive as soon as it is switched off, although the request stays on the stack while the
    // scale eases out.
    EXPECT_FALSE(_speed->IsSlowmoActive());

    std::vector<float> scales;
    while (_stopEvents == 0 && scales.size() < 100) {
        Frames(1);
        scales.push_back(engine::Time::timeScale());
    }
    ASSERT_EQ(_stopEvents, 1);
    // 0.3 s of real time at 60 frames a second, rising all the way.
    EXPECT_NEAR(static_cast<float>(scales.size()), 0.3f / kFrame, 1.5f);
    for (std::size_t i = 1; i < scales.size(); ++i) {
        EXPECT_GE(scales[i], scales[i - 1]);
    }
    EXPECT_FALSE(_speed->HasTimeScaleRequest(&ball));
    ExpectScale(1.0f);
    EXPECT_EQ(_startEvents, std::vector<bool>{true});
}

TEST_F(GameSpeedTest, SlowMotionSwitchedOnDuringItsExitStartsAgainWithoutAStop) {
    int ball = 0;
    _speed->SetSlowmo(true, &ball, false, 0.0f);
    Frames(1);
    _speed->SetSlowmo(false, &ball, false, 0.0f);
    // About 0.08 s, well inside the 0.3 s exit.
    Frames(5);
    _speed->SetSlowmo(false, &ball, false, 0.0f);  // exiting: ignored
    _speed->SetSlowmo(true, &ball, true, 0.0f);
    // A full second, longer than the exit. Had the old exit kept running, it would have raised the
    // stop event and restored the scale by now.
    Frames(60);
    EXPECT_EQ(_stopEvents, 0);
    EXPECT_EQ(_startEvents, (std::vector<bool>{false, true}));
    EXPECT_NEAR(engine::Time::timeScale(), 0.2f, 1e-5f);  // the stopped exit no longer moves it
}

TEST_F(GameSpeedTest, ExitIsHeldByPauseButCountsThePausedRealTime) {
    int ball = 0;
    _speed->SetSlowmo(true, &ball, false, 0.0f);
    Frames(1);
    _speed->SetSlowmo(false, &ball, false, 0.0f);
    _speed->PauseGame();
    Frames(60);
    EXPECT_EQ(_stopEvents, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    _speed->UnpauseGame();
    Frames(2);  // a second of real time has passed: the exit completes at once
    EXPECT_EQ(_stopEvents, 1);
    Frames(1);
    ExpectScale(1.0f);
}

TEST_F(GameSpeedTest, DesignerSlowMotionValuesAndUnusableOnes) {
    engine::Templates::Register("test/Speed", *engine::ParseJson(R"({"name": "Speed", "components": [
        {"type": "GameSpeedManager", "fields": {"_throwSettings": {"_slowmoSpeedKo": 0.1, "_slowmoMaxDistanceRatio": 0.25}}}]})"));
    engine::GameObject* object = engine::Templates::Instantiate("test/Speed", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // Read from the new object's own component, because the fixture already holds another manager.
    // Fields left out of the template keep their defaults, here 0.7 and 0.3.
    const SlowmoSettings& values = object->GetComponent<GameSpeedManager>()->GetSlowmoSettings();
    EXPECT_FLOAT_EQ(values._slowmoSpeedKo, 0.1f);
    EXPECT_FLOAT_EQ(values._slowmoMaxDistanceRatio, 0.25f);
    EXPECT_FLOAT_EQ(values._slowmoSpeedNormal, 0.7f);
    EXPECT_FLOAT_EQ(values._slowmoOutDuration, 0.3f);
    EXPECT_TRUE(_log.errors().empty());

    engine::Templates::Register("test/BadSpeed", *engine::ParseJson(R"({"name": "Speed", "components": [
        {"type": "GameSpeedManager", "fields": {"_throwSettings": {"_slowmoSpeedKo": "fast", "_slowmoMaxDistanceRatio": 0}}}]})"));
    object = engine::Templates::Instantiate("test/BadSpeed", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // A value of the wrong type and a ratio of 0 are both refused, one field at a time, and the
    // defaults stay.
    const SlowmoSettings& kept = object->GetComponent<GameSpeedManager>()->GetSlowmoSettings();
    EXPECT_FLOAT_EQ(kept._slowmoSpeedKo, 0.2f);
    EXPECT_FLOAT_EQ(kept._slowmoMaxDistanceRatio, 0.5f);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "_slowmoSpeedKo must be a number"));

    // The settings can also be given as a path to a document instead of an inline object; a path
    // that cannot be read is logged.
    engine::Templates::Register("test/MissingSpeed", *engine::ParseJson(R"({"name": "Speed", "components": [
        {"type": "GameSpeedManager", "fields": {"_throwSettings": "settings/NoSuchThrowSettings"}}]})"));
    engine::Templates::Instantiate("test/MissingSpeed", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "'settings/NoSuchThrowSettings' could not be read"));
    engine::Templates::ClearCache();
}

TEST_F(GameSpeedTest, DestroyedManagerLeavesTheGameAtNormalSpeed) {
    int a = 0;
    _speed->PushTimeScaleRequest(0.0f, &a);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Object::Destroy(_speed->gameObject());
    // Destroy takes effect as the frame runs, not at the call.
    Frames(1);
    // The step was 0 under the request, so 0.02 has to come from a remembered base value; it
    // cannot be worked back from the scaled one.
    ExpectScale(1.0f);
    EXPECT_FALSE(kestrel::Service<GameSpeedManager>::IsValid());
}

} // namespace
} // namespace virel
