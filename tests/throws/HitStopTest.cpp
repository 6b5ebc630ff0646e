// The freeze after a damaging hit: time scale 0 for a span of real time.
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

} // namespace
} // namespace vtest
