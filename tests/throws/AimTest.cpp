// Throw settings, aim records and the aim maths the controllers use.
#include <cmath>
#include <numbers>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Throwing/CriticalThrowTiming.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/Core/Throwing/ThrowSettings.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::CriticalThrowTiming;
using virel::ThrowAimData;
using virel::ThrowHelper;
using virel::ThrowSettings;
using virel::TilePos;

constexpr float kPi = std::numbers::pi_v<float>;

class Aim : public EngineTest {};

TEST_F(Aim, TheShippedSettingsReadCleanlyForTheBallAndForGameSpeed) {
    const ThrowSettings shipped = ThrowSettings::Load(ThrowSettings::kDefaultAsset);
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
    EXPECT_EQ(shipped._gravity, -15.0f);
    EXPECT_EQ(shipped._pawnTag, "actorCollider");

    engine::GameObject* object = engine::GameObject::Create("GameSpeed");
    auto* speed = object->AddComponent<virel::GameSpeedManager>();
    const engine::Json fields = {{"_throwSettings", ThrowSettings::kDefaultAsset}};
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    speed->Serialize(reader);
    EXPECT_TRUE(_log.errors().empty());
    EXPECT_EQ(speed->GetSlowmoSettings()._slowmoSpeedKo, shipped._slowmoSpeedKo);
    EXPECT_EQ(speed->GetSlowmoSettings()._slowmoMaxDistanceRatio, shipped._slowmoMaxDistanceRatio);
}

TEST_F(Aim, UnusableSettingValuesAreLoggedAndKeepTheirDefaults) {
    ThrowSettings settings;
    std::string error;
    const engine::Json document = {{"maxPullback", 0},
                                   {"_aimLineLength", "far"},
                                   {"criticalThrowCycleTime", -1},
                                   {"_bounceSlowMult", 0.8},
                                   {"NormalisedThrowPowerCancelThreshold", 0.5}};
    EXPECT_FALSE(settings.ReadFrom(document, &error));
    const ThrowSettings defaults;
    EXPECT_EQ(settings.maxPullback, defaults.maxPullback);
    EXPECT_EQ(settings._aimLineLength, defaults._aimLineLength);
    EXPECT_EQ(settings.criticalThrowCycleTime, defaults.criticalThrowCycleTime);
    EXPECT_EQ(settings.NormalisedThrowPowerCancelThreshold, defaults.NormalisedThrowPowerCancelThreshold);
    EXPECT_EQ(settings._bounceSlowMult, 0.8f) << "the usable value is taken";
    for (const char* name : {"maxPullback", "_aimLineLength", "criticalThrowCycleTime", "NormalisedThrowPowerCancelThreshold"}) {
        EXPECT_NE(error.find(name), std::string::npos) << name << " in: " << error;
    }

    const ThrowSettings missing = ThrowSettings::Load("settings/NoSuchThrowSettings");
    EXPECT_TRUE(AnyContains(_log.errors(), "'settings/NoSuchThrowSettings' could not be read"));
    EXPECT_EQ(missing._dynamicBallThrowMult, defaults._dynamicBallThrowMult);
}

TEST_F(Aim, AimRecordsAreEqualOnlyWhenEveryFieldIs) {
    engine::GameObject* object = engine::GameObject::Create("Pawn");
    auto* pawn = object->AddComponent<virel::PawnHandler>();
    pawn->SetMapPos(TilePos(2, 3));
    const ThrowAimData aim(pawn, 0.5f, 0.75f, nullptr);
    EXPECT_EQ(aim.Tile, TilePos(2, 3));
    EXPECT_FALSE(aim.IsCritical);

    ThrowAimData critical = aim;
    critical.IsCritical = true;
    EXPECT_FALSE(critical == aim);
    EXPECT_NE(critical.GetHashCode(), aim.GetHashCode());

    ThrowAimData moved = aim;
    moved.Tile = TilePos(4, 4);
    EXPECT_FALSE(moved == aim);
    EXPECT_EQ(moved.GetHashCode(), aim.GetHashCode()) << "the tile is left out of the hash";

    ThrowAimData nudged = aim;
    nudged.Angle = std::nextafter(aim.Angle, 1.0f);
    EXPECT_FALSE(nudged == aim) << "angles compare exactly";
    EXPECT_TRUE(ThrowAimData(aim) == aim);
}

TEST_F(Aim, MakeAimDataPointsFromTileCentreToTileCentre) {
    struct Case {
        TilePos from;
        TilePos to;
        float angle;
        glm::vec3 direction;
    };
    const Case cases[] = {
        {{2, 2}, {2, 5}, kPi / 2.0f, {0, 0, 1}},
        {{2, 2}, {5, 2}, 0.0f, {1, 0, 0}},
        {{5, 2}, {1, 2}, kPi, {-1, 0, 0}},
        {{2, 5}, {2, 1}, -kPi / 2.0f, {0, 0, -1}},
        {{0, 0}, {3, 3}, kPi / 4.0f, glm::normalize(glm::vec3(1, 0, 1))},
        {{4, 4}, {4, 4}, 0.0f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const ThrowAimData aim = ThrowHelper::MakeAimData(c.from, c.to, nullptr, 0.6f);
        EXPECT_NEAR(std::abs(aim.Angle), std::abs(c.angle), 1e-5f) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        const glm::vec3 direction(std::cos(aim.Angle), 0.0f, std::sin(aim.Angle));
        EXPECT_NEAR(glm::distance(direction, c.direction), 0.0f, 1e-5f);
        EXPECT_EQ(aim.Power, 0.6f);
        EXPECT_FALSE(aim.IsCritical);
        EXPECT_EQ(aim.ImmediatelyHitPawn, nullptr);
    }
}

TEST_F(Aim, ADragAimsLikeASlingshot) {
    const ThrowSettings settings;
    const glm::vec3 pawn(3.0f, 0.0f, 3.0f);
    // Pulled back towards -x: the throw goes towards +x, half power at 1.5 of the 3 units.
    ThrowHelper::DragAim aim = ThrowHelper::AimFromDrag(pawn, glm::vec3(1.5f, 0.0f, 3.0f), settings);
    EXPECT_NEAR(aim.Angle, 0.0f, 1e-6f);
    EXPECT_NEAR(aim.Power, 0.5f, 1e-6f);
    EXPECT_TRUE(aim.PassedThrowThreshold);
    // Pulled far towards +z: full power towards -z.
    aim = ThrowHelper::AimFromDrag(pawn, glm::vec3(3.0f, 0.0f, 9.0f), settings);
    EXPECT_NEAR(aim.Angle, -kPi / 2.0f, 1e-6f);
    EXPECT_EQ(aim.Power, 1.0f);
    // Inside the cancel distance a release does not throw.
    aim = ThrowHelper::AimFromDrag(pawn, glm::vec3(3.2f, 0.0f, 3.0f), settings);
    EXPECT_FALSE(aim.PassedThrowThreshold);
}

TEST_F(Aim, TheCriticalWindowSitsAtTheMiddleOfTheCycleBoundsIncluded) {
    const ThrowSettings settings;
    struct Case {
        float timer;
        bool critical;
    };
    for (const Case c : {Case{0.89f, false}, Case{0.9f, true}, Case{1.0f, true}, Case{1.1f, true}, Case{1.11f, false},
                         Case{0.1f, false}, Case{2.9f, true}, Case{3.95f, false}}) {
        CriticalThrowTiming timing(settings);
        timing.Update(1.0f, c.timer);
        EXPECT_EQ(timing.IsCritical(), c.critical) << "timer " << c.timer << " reads " << timing.Timer();
    }
    CriticalThrowTiming timing(settings);
    timing.Update(1.0f, 1.0f);
    timing.Update(0.5f, 0.0f);
    EXPECT_FALSE(timing.IsCritical()) << "no window below full power";
    EXPECT_NEAR(timing.HintRadius(), 0.6f, 1e-6f);
}

TEST_F(Aim, TheCriticalHintRingRisesAndFallsOverTheCycle) {
    const ThrowSettings settings;
    CriticalThrowTiming timing(settings);
    timing.Update(1.0f, 0.5f);
    EXPECT_NEAR(timing.HintRadius(), 0.6f, 1e-5f);
    timing.Update(1.0f, 0.5f);
    EXPECT_NEAR(timing.HintRadius(), 1.2f, 1e-5f);
    timing.Update(1.0f, 0.5f);
    EXPECT_NEAR(timing.HintRadius(), 0.6f, 1e-5f);
    // The accessibility factor speeds the timer up.
    timing.Update(1.0f, 0.25f, 2.0f);
    EXPECT_NEAR(timing.Timer(), 0.0f, 1e-5f);
}

} // namespace
} // namespace vtest
