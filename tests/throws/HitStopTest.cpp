// The freeze after a damaging hit: time scale 0 for a span of real time.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "tests/throws/ThrowFixture.h"

namespace vtest {
namespace {

using virel::DynamicBallHandler;
using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;

class HitStop : public ThrowFixture {
protected:
    void SetUp() override {
        ThrowFixture::SetUp();
        engine::Templates::Register("test/GameSpeed", engine::Json::parse(R"({"name": "GameSpeed",
            "components": [{"type": "GameSpeedManager", "fields": {"_throwSettings": "settings/ThrowSettings"}}]})"));
        ASSERT_NE(engine::Templates::Instantiate("test/GameSpeed", glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
        ASSERT_TRUE(kestrel::Service<virel::GameSpeedManager>::IsValid());
    }
};

TEST_F(HitStop, HoldsTheGameForItsRealTimeLengthWhileTimeScaleIsZero) {
    struct Case {
        int targetHP;
        float seconds;
    };
    for (const Case c : {Case{3, 0.1f}, Case{1, 0.3f}}) {
        SCOPED_TRACE(c.targetHP);
        PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
        PawnHandler* target = SpawnBodyPawn({3, 3}, Team::Team2, c.targetHP);
        int hits = 0;
        const auto id = DynamicBallHandler::OnBallHit.Add([&](int, virel::IBallHitDamgeFX*, DynamicBallHandler*, PawnHandler*) { ++hits; });
        ball->StartThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
        int frames = 0;
        while (hits == 0 && frames < 100) {
            Frames(1, 0.02f);
            ++frames;
        }
        DynamicBallHandler::OnBallHit.Remove(id);
        ASSERT_EQ(hits, 1);
        EXPECT_TRUE(ball->HitStopWaiting());

        const double frozenAt = engine::Time::realtimeSinceStartup();
        const glm::vec3 position = ball->transform()->position();
        int frozenFrames = 0;
        while (engine::Time::timeScale() == 0.0f && frozenFrames < 100) {
            EXPECT_EQ(ball->transform()->position(), position) << "the ball moved during the hit stop";
            Frames(1, 0.02f);
            ++frozenFrames;
        }
        const double frozenFor = engine::Time::realtimeSinceStartup() - frozenAt;
        EXPECT_NEAR(frozenFor, c.seconds, 0.021) << frozenFrames << " frames";
        EXPECT_FALSE(ball->HitStopWaiting());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);

        RunUntilBallStops();
        board->RemovePawnFromBoard(thrower);
        board->RemovePawnFromBoard(target);
        engine::Object::DestroyImmediate(thrower->gameObject());
        engine::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(HitStop, IsWithdrawnWhenTheBallLeavesPlayDuringIt) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    SpawnBodyPawn({3, 3}, Team::Team2, 3);
    ball->StartThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
    int frames = 0;
    while (!ball->HitStopWaiting() && frames < 100) {
        Frames(1, 0.02f);
        ++frames;
    }
    ASSERT_TRUE(ball->HitStopWaiting());
    ball->CompleteThrow();
    EXPECT_FALSE(ball->HitStopWaiting());
    Frames(1, 0.02f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(HitStop, SlowMotionLeadsUpToAnOpponentAndKnowsALikelyKnockOut) {
    AddTeamService();
    for (const int targetHP : {1, 3}) {
        SCOPED_TRACE(targetHP);
        PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
        PawnHandler* target = SpawnBodyPawn({4, 3}, Team::Team2, targetHP);
        std::vector<bool> starts;
        int stops = 0;
        virel::GameSpeedManager::OnSlowmoStart.Add(this, [&](bool knockOut) { starts.push_back(knockOut); });
        virel::GameSpeedManager::OnSlowmoStop.Add(this, [&] { ++stops; });
        float slowestBeforeHit = 1.0f;
        int hits = 0;
        DynamicBallHandler::OnBallHit.Add(this, [&](int, virel::IBallHitDamgeFX*, DynamicBallHandler*, PawnHandler*) { ++hits; });
        ball->StartThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
        for (int i = 0; i < 200 && hits == 0; ++i) {
            Frames(1, 0.02f);
            if (hits == 0) {
                slowestBeforeHit = std::min(slowestBeforeHit, engine::Time::timeScale());
            }
        }
        ASSERT_EQ(hits, 1);
        RunUntilBallStops();
        Frames(30, 0.02f);
        virel::GameSpeedManager::OnSlowmoStart.RemoveAll(this);
        virel::GameSpeedManager::OnSlowmoStop.RemoveAll(this);
        DynamicBallHandler::OnBallHit.RemoveAll(this);
        EXPECT_EQ(starts, std::vector<bool>{targetHP == 1});
        EXPECT_LT(slowestBeforeHit, 1.0f);
        EXPECT_GE(slowestBeforeHit, targetHP == 1 ? 0.2f - 1e-4f : 0.7f - 1e-4f);
        EXPECT_EQ(stops, 1) << "eased back to normal speed once the opponent was hit";
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        board->RemovePawnFromBoard(thrower);
        engine::Object::DestroyImmediate(thrower->gameObject());
        if (target->gameObject()->activeSelf()) {
            board->RemovePawnFromBoard(target);
        }
        engine::Object::DestroyImmediate(target->gameObject());
    }
}

} // namespace
} // namespace vtest
