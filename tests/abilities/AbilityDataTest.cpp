// The ability table, the event hub, the shared board queries and what the
// computer player's simulated board reads through the hooks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "engine/render/LineRenderer.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IPriorityTarget.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "tests/abilities/AbilityFixture.h"

namespace probe {

class Charge : public virel::BaseBuffComponent, public virel::IChargedBall {
public:
    BuffsTypes GetBuffType() const override { return ChargeBall; }
    int GetExtraDamage() override { return 2; }
    int PeekExtraDamage() const override { return 2; }
};

class Gate : public virel::BaseBuffComponent, public virel::IChargedBall {
public:
    BuffsTypes GetBuffType() const override { return DamageGateBuff; }
    int GetExtraDamage() override { return 3; }
    int PeekExtraDamage() const override { return 3; }
};

class Priority : public virel::BaseAbilityComponent, public virel::IPriorityTarget {};

} // namespace probe

ENGINE_REGISTER_COMPONENT_AS(probe::Priority, ProbePriority);

namespace {

using virel::AbilityDefinitions;
using virel::AbilityTypes;
using virel::PawnHandler;
using virel::TilePos;

TEST(AbilityTable, AcquirableAbilitiesListEachTypeOnceMinusTheAcquired) {
    AbilityDefinitions table;
    table.SetVirelStartingAbilities({AbilityTypes::PowerShot, AbilityTypes::Jump});
    table.SetChapter1PriorityAbilities({AbilityTypes::Steal, AbilityTypes::Jump});
    const std::vector<AbilityTypes> unlocked = {AbilityTypes::Jump, AbilityTypes::Steal, AbilityTypes::Lasso};
    EXPECT_EQ(table.GetAllVirelAcquirableAbilities({}, unlocked),
              (std::vector<AbilityTypes>{AbilityTypes::PowerShot, AbilityTypes::Jump, AbilityTypes::Steal,
                                         AbilityTypes::Lasso}));
    EXPECT_EQ(table.GetAllVirelAcquirableAbilities({AbilityTypes::Jump}, unlocked),
              (std::vector<AbilityTypes>{AbilityTypes::PowerShot, AbilityTypes::Steal, AbilityTypes::Lasso}));
    EXPECT_EQ(table.GetAcquirableAbilitiesForChapter1({}, unlocked),
              (std::vector<AbilityTypes>{AbilityTypes::Jump, AbilityTypes::Steal}))
        << "in the order of the acquirable sequence";
}

TEST(AbilityTable, AbilitiesInGameLeaveOutWhatNoPlayerHolds) {
    AbilityDefinitions table;
    for (AbilityTypes type : {AbilityTypes::None, AbilityTypes::Decoy, AbilityTypes::Teleport, AbilityTypes::CannotHoldBall,
                              AbilityTypes::MeleeAttack, AbilityTypes::DamageMumBossOnKO, AbilityTypes::Lasso}) {
        table.SetTemplate(type, "t");
    }
    EXPECT_EQ(table.GetAllAbilitiesInGame(), (std::vector<AbilityTypes>{AbilityTypes::Teleport, AbilityTypes::Lasso}));
}

TEST(AbilityTable, BadEntriesAreLoggedAndLeftOut) {
    vtest::LogRecorder log;
    const engine::Json document = {{"_abilities", {{"Jump", "abilities/Jump"}, {"Flying", "x"}, {"Lasso", 3}}},
                                   {"_virelStartingAbilities", {"Jump", "Nope", 10}}};
    const auto table = AbilityDefinitions::FromJson(document, "test table");
    ASSERT_NE(table->FindTemplate(AbilityTypes::Jump), nullptr);
    EXPECT_EQ(table->FindTemplate(AbilityTypes::Lasso), nullptr);
    EXPECT_EQ(table->VirelStartingAbilities(), (std::vector<AbilityTypes>{AbilityTypes::Jump, AbilityTypes::PowerShot}));
    EXPECT_EQ(log.errors().size(), 3u);
}

class ShippedAbilities : public vtest::EngineTest {};

TEST_F(ShippedAbilities, EveryCharactersAbilityHasACompositionTemplate) {
    const auto table = AbilityDefinitions::Load();
    const auto characters = virel::CharacterDefinitionList::Load();
    ASSERT_TRUE(_log.errors().empty());
    for (int value = -1; value <= 60; ++value) {
        if (!virel::IsNamedCharacterType(value)) {
            continue;
        }
        const auto* definition = characters->FindDefinition(static_cast<virel::CharacterTypes>(value));
        if (definition == nullptr) {
            continue;
        }
        const std::string* name = table->FindTemplate(definition->AbilityType);
        ASSERT_NE(name, nullptr) << virel::ToString(definition->AbilityType);
        engine::GameObject* instance = engine::Templates::Instantiate(*name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(instance, nullptr) << *name;
        EXPECT_NE(instance->GetComponent<virel::AbilityComposition>(), nullptr) << *name;
    }
    EXPECT_TRUE(_log.errors().empty());
}

TEST(AbilityEventHub, RaisingWithoutListenersDoesNothingAndListenersHearTheirArguments) {
    virel::AbilityEvents::NotifyBallStolen(nullptr, nullptr);
    std::vector<TilePos> targets;
    virel::AbilityEvents::LassoTargetChanged.Add([&](TilePos tile) { targets.push_back(tile); });
    virel::AbilityEvents::NotifyLassoTargetChanged({2, 5});
    virel::AbilityEvents::NotifyTrapCageTargetChanged({1, 1});
    EXPECT_EQ(targets, (std::vector<TilePos>{{2, 5}}));
    virel::AbilityEvents::ClearAllListeners();
    virel::AbilityEvents::NotifyLassoTargetChanged({3, 3});
    EXPECT_EQ(targets.size(), 1u);
}

class AbilityBoard : public vtest::AbilityFixture {};

TEST_F(AbilityBoard, AimingAnnouncesItsStartOnceAndItsAngleOnEveryUpdate) {
    PawnHandler* pawn = MakePawn({3, 3});
    int started = 0;
    int stopped = 0;
    std::vector<float> angles;
    virel::AbilityEvents::AbilityAimStarted.Add([&] { ++started; });
    virel::AbilityEvents::AbilityAimStopped.Add([&] { ++stopped; });
    virel::AbilityEvents::AbilityAimAngleUpdated.Add([&](float angle) { angles.push_back(angle); });
    pawn->SetAbilityAim({1.0f, 0.0f, 0.0f}, 0.5f);
    pawn->SetAbilityAim({0.0f, 0.0f, 1.0f}, 0.5f);
    pawn->SetAbilityAim({0.0f, 0.0f, -1.0f}, 0.5f);
    pawn->StopAbilityAim();
    pawn->StopAbilityAim();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_FLOAT_EQ(angles[0], 0.0f);
    EXPECT_FLOAT_EQ(angles[1], 90.0f);
    EXPECT_FLOAT_EQ(angles[2], 270.0f);
    pawn->SetAbilityAim({1.0f, 0.0f, 1.0f}, 0.5f);
    EXPECT_EQ(started, 2) << "a new period of aiming starts again";
}

TEST_F(AbilityBoard, ReachableAdjacentTilesFromACornerAreTheTwoNeighboursAndTheDiagonal) {
    virel::AbilityHelpers::TileSet tiles = {{6, 6}};
    virel::AbilityHelpers::GetReachableAdjacentTilesWhere({0, 0}, tiles, [](TilePos) { return true; });
    EXPECT_EQ(tiles, (virel::AbilityHelpers::TileSet{{0, 1}, {1, 0}, {1, 1}}));

    virel::AbilityHelpers::GetReachableAdjacentTilesWhere({3, 3}, tiles, [](TilePos tile) { return tile.x != 4; });
    EXPECT_EQ(tiles, (virel::AbilityHelpers::TileSet{{3, 2}, {3, 4}, {2, 3}, {2, 2}, {2, 4}}))
        << "a refused neighbour still leads on to its perpendicular tiles";
}

TEST_F(AbilityBoard, AimSelectMaskLeavesOutTheBoardsOwnLayers) {
    const int mask = virel::AbilityHelpers::GetAimSelectLayerMask();
    EXPECT_EQ(mask & (256 | 512 | 1024 | 2048), 0);
    EXPECT_EQ(mask | (256 | 512 | 1024 | 2048), ~0);
}

TEST_F(AbilityBoard, TheAimLineShowsTheDecalOfItsKindFacingThePawn) {
    engine::Templates::Register("test/decals/Good", engine::Json{{"name", "Good"}});
    engine::Templates::Register("test/decals/Bad", engine::Json{{"name", "Bad"}});
    const engine::Json description = {
        {"name", "AimLine"},
        {"components",
         {{{"type", "LineRenderer"}},
          {{"type", "AbilityAimLineRenderer"},
           {"fields", {{"_positiveDecalTemplate", "test/decals/Good"}, {"_negativeDecalTemplate", "test/decals/Bad"}}}}}}};
    engine::Templates::Register("test/AimLine", description);
    engine::GameObject* object = engine::Templates::Instantiate("test/AimLine", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto* aim = object->GetComponent<virel::AbilityAimLineRenderer>();
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(aim->PositiveDecal(), nullptr);
    EXPECT_FALSE(aim->Line()->enabled()) << "hidden when created";
    EXPECT_FALSE(aim->PositiveDecal()->activeSelf());

    aim->Show({1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 4.0f}, virel::AbilityAimLineRenderer::DecalType::Positive);
    EXPECT_TRUE(aim->Line()->enabled());
    EXPECT_EQ(aim->Line()->GetPositions(), (std::vector<glm::vec3>{{1, 0, 1}, {1, 0, 4}}));
    EXPECT_TRUE(aim->PositiveDecal()->activeSelf());
    EXPECT_FALSE(aim->NegativeDecal()->activeSelf());
    const glm::vec3 right = aim->PositiveDecal()->transform()->rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(glm::distance(right, glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f) << "its right axis points back";
    EXPECT_EQ(aim->PositiveDecal()->transform()->position(), glm::vec3(1.0f, 0.0f, 4.0f));

    aim->Show({1.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 1.0f}, virel::AbilityAimLineRenderer::DecalType::None);
    EXPECT_FALSE(aim->PositiveDecal()->activeSelf());
    EXPECT_FALSE(aim->NegativeDecal()->activeSelf());
    aim->Hide();
    EXPECT_FALSE(aim->Line()->enabled());
}

TEST_F(AbilityBoard, TheSimulatedBoardReadsPointsChargesAndPriorityTargets) {
    RegisterAbility(AbilityTypes::PriorityTarget, {{{"type", "AbilityComposition"}}, {{"type", "ProbePriority"}}});
    RegisterAbility(AbilityTypes::ChargeBall,
                    {{{"type", "AbilityComposition"}}, {{"type", "ActivatableAbilityComponent"}, {"fields", {{"_activationAPCost", 1}}}}});
    // Hand-made pawns join the team lists the way undo brings pawns back.
    PawnHandler* thrower = MakePawn({1, 1}, virel::Team::Team1, AbilityTypes::ChargeBall, false);
    PawnHandler* locked = MakePawn({2, 1}, virel::Team::Team1, AbilityTypes::None, false);
    PawnHandler* target = MakePawn({5, 5}, virel::Team::Team2, AbilityTypes::PriorityTarget, false);
    PawnHandler* ignored = MakePawn({6, 6}, virel::Team::Team2, AbilityTypes::None, false);
    for (PawnHandler* pawn : {thrower, locked, target, ignored}) {
        teams->RevivePawn(pawn);
    }
    thrower->SetAPToFull(true);
    thrower->AddBuff<probe::Charge>();
    thrower->AddBuff<probe::Gate>();
    virel::ActivatableAbilityComponent* activatable = nullptr;
    ASSERT_TRUE(thrower->TryGetAbilityComponent(activatable));
    ASSERT_TRUE(activatable->TryActivate());
    thrower->HoldBall();
    locked->SetTurnsBeforeUnlock(2);
    board->InitStaticBall({4, 0});

    virel::AIBoardState state;
    state.PopulateFromBoard();
    const auto& pawns = state.PawnStates();
    ASSERT_EQ(pawns.size(), 3u) << "the opposing side shows only its priority target";
    EXPECT_EQ(pawns[0].PawnInstance, thrower);
    EXPECT_EQ(pawns[0].AP, 1);
    EXPECT_TRUE(pawns[0].HasBall);
    EXPECT_TRUE(pawns[0].AbilityActivated);
    EXPECT_EQ(pawns[0].ChargedBallDamage, 5) << "every charged-ball buff adds up";
    EXPECT_TRUE(pawns[1].IsLocked);
    EXPECT_EQ(pawns[1].AP, 0);
    EXPECT_EQ(pawns[2].PawnInstance, target);
    EXPECT_EQ(pawns[2].Team, virel::Team::Team2);
    EXPECT_EQ(state.StaticBallPositions(), (std::vector<TilePos>{{4, 0}}));
}

} // namespace
