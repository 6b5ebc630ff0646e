// The effect components added for the abilities' looks: the flickering
// lightning line, the trail that lingers where the ball stopped, and the
// object that rides on the ball.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/render/Polyline.h"
#include "engine/render/TrailRenderer.h"
#include "game/AbilityComponents/FollowBall.h"
#include "game/AbilityComponents/LightningVFX.h"
#include "game/AbilityComponents/LingerTrailVfx.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "tests/support/TestSupport.h"

namespace {

class AbilityEffects : public vtest::EngineTest {
protected:
    engine::GameObject* Lightning(int points) {
        engine::GameObject* object = engine::GameObject::Create("Lightning");
        auto* line = object->AddComponent<engine::Polyline>();
        line->SetPoints(std::vector<engine::PolylinePoint>(points));
        return object;
    }
};

TEST_F(AbilityEffects, LightningPinsItsEndsAndSpreadsTheInnerPointsByPointCount) {
    engine::Random::InitState(7);
    engine::GameObject* object = Lightning(5);
    auto* lightning = object->AddComponent<virel::LightningVFX>();
    Frames(1);
    engine::Polyline* line = lightning->Line();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->enabled()) << "hidden until played";

    engine::Coroutine play = lightning->StartCoroutine(lightning->PlayLightning(1.0f, false));
    EXPECT_TRUE(line->enabled());
    std::vector<bool> moved(5, false);
    for (int frame = 0; frame < 120 && play.IsRunning(); ++frame) {
        const auto& built = line->meshPoints();
        ASSERT_EQ(built.size(), 5u);
        EXPECT_EQ(built[0].point, glm::vec3(0.0f));
        EXPECT_EQ(built[4].point, glm::vec3(0.0f, 0.0f, 1.0f));
        for (int i = 1; i < 4; ++i) {
            const glm::vec3 p = built[i].point;
            if (p != glm::vec3(0.0f)) {
                moved[i] = true;
                EXPECT_FLOAT_EQ(p.z, 0.2f * static_cast<float>(i)) << "points, not segments";
                EXPECT_LE(glm::length(glm::vec2(p.x, p.y)), 0.3f + 1e-5f);
            }
        }
        Frames(1);
    }
    EXPECT_FALSE(play.IsRunning()) << "about one second of flicker";
    EXPECT_TRUE(moved[1] && moved[2] && moved[3]);
    EXPECT_FALSE(line->enabled()) << "hidden again, not destroyed";

    engine::Coroutine last = lightning->StartCoroutine(lightning->PlayLightning(0.2f, true));
    engine::Ref<engine::GameObject> alive(object);
    Frames(40);
    EXPECT_FALSE(alive) << "asked to destroy itself";
}

TEST_F(AbilityEffects, ALingeringTrailStaysWhereTheBallStoppedForItsLifetimeThenRejoinsItsParent) {
    engine::GameObject* ball = engine::GameObject::Create("Ball");
    ball->transform()->SetPosition({3.0f, 0.2f, 4.0f});
    engine::GameObject* trailObject = engine::GameObject::Create("Trail");
    trailObject->transform()->SetParent(ball->transform(), false);
    trailObject->AddComponent<engine::TrailRenderer>()->SetTime(0.5f);
    auto* linger = trailObject->AddComponent<virel::LingerTrailVfx>();
    Frames(1);

    virel::DynamicBallHandler::OnBallMovementStopped(nullptr);
    EXPECT_EQ(trailObject->transform()->parent(), nullptr);
    EXPECT_EQ(trailObject->transform()->position(), glm::vec3(3.0f, 0.2f, 4.0f)) << "it keeps its place";
    ball->transform()->SetPosition({6.0f, 0.2f, 1.0f});
    Frames(20);
    EXPECT_TRUE(linger->IsLingering());
    EXPECT_EQ(trailObject->transform()->position(), glm::vec3(3.0f, 0.2f, 4.0f));
    Frames(15);
    EXPECT_FALSE(linger->IsLingering());
    EXPECT_EQ(trailObject->transform()->parent(), ball->transform());
    EXPECT_EQ(trailObject->transform()->localPosition(), glm::vec3(0.0f));

    engine::Object::DestroyImmediate(trailObject);
    virel::DynamicBallHandler::OnBallMovementStopped(nullptr);  // no listener left behind
    Frames(1);
}

TEST_F(AbilityEffects, FollowBallRidesOnItsBallAfterTheUpdatesAndStaysWhenTheBallGoes) {
    engine::GameObject* ballObject = engine::GameObject::Create("Ball");
    auto* ball = ballObject->AddComponent<virel::DynamicBallHandler>();
    engine::GameObject* rider = engine::GameObject::Create("Rider");
    auto* follow = rider->AddComponent<virel::FollowBall>();
    Frames(1);
    EXPECT_EQ(rider->transform()->position(), glm::vec3(0.0f)) << "no target: it stays";
    follow->SetTarget(ball);
    ballObject->transform()->SetPosition({2.0f, 1.0f, 5.0f});
    Frames(1);
    const glm::vec3 last = ballObject->transform()->position();
    EXPECT_NEAR(last.x, 2.0f, 1e-4f);
    EXPECT_EQ(rider->transform()->position(), last);
    engine::Object::DestroyImmediate(ballObject);
    Frames(1);
    EXPECT_EQ(follow->Target(), nullptr);
    EXPECT_EQ(rider->transform()->position(), last);
}

} // namespace
