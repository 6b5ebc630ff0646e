// What the flying ball meets on its way: the damage pillar (a mark on a
// predicted path, a charge on a real throw of its own team, nothing for the
// other team), the fluff ball that carries the flight through the scenery and
// the scenery's reactions; and the heroine's dreamcoat.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/BoardItems/DamageGatePillar.h"
#include "game/Core/BoardItems/Dreamcoat.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/EffectFluffObject.h"
#include "game/Core/BoardItems/ExplodingFluffObject.h"
#include "game/Core/BoardItems/PhysicsFluffBall.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/MetaGame/RunManager.h"
#include "tests/specialtiles/SpecialTilesFixture.h"

namespace {

using virel::BaseBuffComponent;
using virel::DamageGatePillar;
using virel::DynamicBallHandler;
using virel::PawnHandler;
using virel::ThrowAimData;
using virel::ThrowDecalType;
using virel::TilePos;

constexpr float kNorth = 1.5707964f;  // along the board's +y

class BallScenery : public vtest::SpecialTilesMatch {
protected:
    DamageGatePillar* Pillar(TilePos tile, PawnHandler* owner) {
        engine::GameObject* object = engine::Templates::Instantiate(
            "board/DamageGatePillar", glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)),
            glm::quat(1, 0, 0, 0));
        auto* pillar = object != nullptr ? object->GetComponent<DamageGatePillar>() : nullptr;
        if (pillar != nullptr) {
            pillar->SetOwningPawn(owner);
            pillar->SetMapPos(tile);
        }
        Frames(1);
        return pillar;
    }
    static int PillarMarks(const virel::BallThrowResult& result) {
        int marks = 0;
        for (const auto& decal : result.Decals()) {
            marks += decal.Type == ThrowDecalType::DamagePillar ? 1 : 0;
        }
        return marks;
    }
    // A real throw, frame by frame; whether the thrower held the charge at any point of it.
    bool ThrowAndWatchCharge(PawnHandler* thrower, const ThrowAimData& aim) {
        thrower->HoldBall();
        thrower->SetAPToFull(true);
        bool charged = false;
        engine::Coroutine running = board->StartCoroutine(board->ThrowBall(aim));
        const bool done = RunUntil(
            [&] {
                charged = charged || (thrower->GetBuffFlags() & BaseBuffComponent::DamageGateBuff) != 0;
                return !running.IsRunning() && !board->MovementOnBoardInProgress();
            },
            1500);
        EXPECT_TRUE(done) << "the throw ends";
        return charged;
    }
};

TEST_F(BallScenery, APredictedThrowThroughItsTeamsPillarIsMarkedButNotCharged) {
    DamageGatePillar* pillar = Pillar({1, 3}, mate);
    ASSERT_NE(pillar, nullptr);
    const virel::BallThrowResult& prediction = board->CalculateThrow(ThrowAimData(heroine, kNorth, 1.0f, nullptr));
    EXPECT_GE(PillarMarks(prediction), 1);
    EXPECT_EQ(heroine->GetBuffFlags() & BaseBuffComponent::DamageGateBuff, 0);
    EXPECT_EQ(Posts("Play_SFX_DamageGate_ChargeBall"), 0u);
}

TEST_F(BallScenery, ARealThrowThroughItsTeamsPillarChargesTheThrowerForThatFlight) {
    DamageGatePillar* pillar = Pillar({1, 3}, mate);
    ASSERT_NE(pillar, nullptr);
    const ThrowAimData aim(heroine, kNorth, 1.0f, nullptr);
    EXPECT_TRUE(ThrowAndWatchCharge(heroine, aim));
    EXPECT_EQ(Posts("Play_SFX_DamageGate_ChargeBall", board->DynamicBallInstance()->gameObject()), 1u);
    EXPECT_EQ(heroine->GetBuffFlags() & BaseBuffComponent::DamageGateBuff, 0) << "the charge ends with the throw";
    ASSERT_NE(pillar->DamageGateTrailInstance(), nullptr);
    EXPECT_FALSE(pillar->DamageGateTrailInstance()->activeSelf()) << "the flight's trail is put away after it";
}

TEST_F(BallScenery, TheOtherTeamsThrowsAndThrowsPastThePillarGetNothing) {
    ASSERT_NE(Pillar({1, 3}, opponent), nullptr);
    EXPECT_EQ(PillarMarks(board->CalculateThrow(ThrowAimData(heroine, kNorth, 1.0f, nullptr))), 0);
    EXPECT_FALSE(ThrowAndWatchCharge(heroine, ThrowAimData(heroine, kNorth, 1.0f, nullptr)));
    EXPECT_EQ(Posts("Play_SFX_DamageGate_ChargeBall"), 0u);

    ASSERT_NE(Pillar({4, 4}, mate), nullptr);
    EXPECT_FALSE(ThrowAndWatchCharge(heroine, ThrowAimData(heroine, 3.1415927f, 0.6f, nullptr))) << "away from it";
}

TEST_F(BallScenery, TheThrowLineQueryFindsOnlyAPillarOfTheThrowersTeam) {
    DamageGatePillar* own = Pillar({1, 4}, mate);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(Pillar({3, 1}, opponent), nullptr);
    DamageGatePillar* found = nullptr;
    EXPECT_TRUE(virel::ThrowHelper::DoesThrowLinePassThroughDamageGate(heroine, {1, 1}, {1, 7}, found));
    EXPECT_EQ(found, own);
    EXPECT_FALSE(virel::ThrowHelper::DoesThrowLinePassThroughDamageGate(heroine, {1, 1}, {5, 1}, found))
        << "the opponents' pillar is ignored";
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(virel::ThrowHelper::DoesThrowLinePassThroughDamageGate(opponent, {0, 1}, {5, 1}, found));
    EXPECT_TRUE(virel::ThrowHelper::PawnCanHitPawnFromToCustomLocations(heroine, mate, {1, 1}, {6, 1}))
        << "a pillar does not block the line of throw";
    EXPECT_EQ(own->GetDamageBonus(), 1) << "the buff template's bonus";
}

TEST_F(BallScenery, TheFluffBallFollowsARealFlightAndTheSceneryReactsToIt) {
    DynamicBallHandler* ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr);
    std::vector<virel::PhysicsFluffBall*> fluffs = eng().FindObjectsOfType<virel::PhysicsFluffBall>(true);
    ASSERT_EQ(fluffs.size(), 1u) << "the ball owns one";
    virel::PhysicsFluffBall* fluff = fluffs.front();
    EXPECT_FALSE(fluff->TrackingDynamicBall());

    engine::Templates::Register("test/Bush", engine::Json::parse(R"({"name": "Bush", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.8, 3.0, 0.8]}},
        {"type": "EffectFluffObject", "fields": {"FluffEffectSFX": "Play_Bush"}}],
        "children": [{"name": "Leaves", "components": [{"type": "ParticleSystem",
            "fields": {"main": {"playOnAwake": false, "loop": false, "duration": 0.3}}}]}]})"));
    engine::Templates::Register("test/Vase", engine::Json::parse(R"({"name": "Vase", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.8, 3.0, 0.8]}},
        {"type": "ExplodingFluffObject", "fields": {"MyEvent": "Play_Vase", "_lifetimeAfterTrigger": 1.0}}],
        "children": [{"name": "Shards", "components": [{"type": "ParticleSystem",
            "fields": {"main": {"playOnAwake": false, "loop": false, "duration": 0.3}}}]},
          {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube"}}]}]})"));
    engine::GameObject* bush = engine::Templates::Instantiate("test/Bush", glm::vec3(1, 1, 5), glm::quat(1, 0, 0, 0));
    engine::GameObject* vase = engine::Templates::Instantiate("test/Vase", glm::vec3(1, 1, 4), glm::quat(1, 0, 0, 0));
    ASSERT_NE(bush, nullptr);
    ASSERT_NE(vase, nullptr);
    engine::Ref<engine::GameObject> vaseRef(vase);
    engine::Ref<engine::GameObject> body(vase->transform()->Find("Body")->gameObject());
    Frames(2);

    heroine->HoldBall();
    bool followed = false;
    engine::Coroutine running = board->StartCoroutine(board->ThrowBall(ThrowAimData(heroine, kNorth, 1.0f, nullptr)));
    ASSERT_TRUE(RunUntil([&] {
        if (ball->BallIsInTheAir() && fluff->TrackingDynamicBall()) {
            followed = followed || glm::distance(fluff->transform()->position(), ball->transform()->position()) < 1e-4f;
        }
        return !running.IsRunning() && !board->MovementOnBoardInProgress();
    }, 1500));
    EXPECT_TRUE(followed);
    EXPECT_FALSE(fluff->TrackingDynamicBall()) << "off when the throw completes";
    EXPECT_GE(Posts("Play_Bush", bush), 1u);
    EXPECT_EQ(Posts("Play_Vase", vase), 1u) << "once";
    EXPECT_FALSE(body) << "the vase's meshes go at once";
    ASSERT_TRUE(RunUntil([&] { return !vaseRef; }, 120)) << "and the vase after its lifetime";

    // A prediction along the same line does not stir the scenery.
    engine::Audio::recorder()->Clear();
    board->CalculateThrow(ThrowAimData(heroine, kNorth, 0.9f, nullptr));
    Frames(2);
    EXPECT_EQ(Posts("Play_Bush"), 0u);
}

TEST_F(BallScenery, TheDreamcoatSwapsTheSecondMaterialOnlyAndEveryCoatPutsItOnWhenTold) {
    engine::Templates::Register("test/Coat", engine::Json::parse(R"({"name": "Coat", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [{"color": [1, 0, 0, 1]}, {"color": [0, 1, 0, 1]}]}},
        {"type": "Dreamcoat", "fields": {"_dreamcoatMaterial": {"color": [0, 0, 1, 1]}}}]})"));
    engine::Templates::Register("test/PlainCoat", engine::Json::parse(R"({"name": "PlainCoat", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [{"color": [1, 0, 0, 1]}]}},
        {"type": "Dreamcoat", "fields": {"_dreamcoatMaterial": {"color": [0, 0, 1, 1]}}}]})"));
    engine::GameObject* coat = engine::Templates::Instantiate("test/Coat", glm::vec3(0), glm::quat(1, 0, 0, 0));
    engine::GameObject* plain = engine::Templates::Instantiate("test/PlainCoat", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_EQ(virel::Dreamcoat::Instances().size(), 2u);
    Frames(1);
    auto* renderer = coat->GetComponent<engine::MeshRenderer>();
    const auto first = renderer->sharedMaterials()[0];
    const auto second = renderer->sharedMaterials()[1];
    EXPECT_FALSE(virel::Dreamcoat::ShouldWearDreamcoat()) << "no run: not the last chapter";

    virel::Dreamcoat::PutItOnVirel();
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[0], first);
    EXPECT_NE(renderer->sharedMaterials()[1], second);
    EXPECT_EQ(plain->GetComponent<engine::MeshRenderer>()->sharedMaterials().size(), 1u);

    engine::Object::Destroy(plain);
    Frames(1);
    EXPECT_EQ(virel::Dreamcoat::Instances().size(), 1u);
}

TEST_F(BallScenery, TheDreamcoatIsWornInTheLastChaptersLevelsButNotOnItsFirstLevelOrARestFloor) {
    AddRunService();
    struct Row {
        int chapter;
        int level;
        bool worn;
    };
    for (const Row& row : std::vector<Row>{{7, 2, true}, {7, 0, false}, {6, 2, false}}) {
        save->saveData()->RunShufflerData.ChapterIndex = row.chapter;
        save->saveData()->RunShufflerData.LevelIndex = row.level;
        EXPECT_EQ(virel::Dreamcoat::ShouldWearDreamcoat(), row.worn) << row.chapter << " " << row.level;
    }
}

} // namespace
