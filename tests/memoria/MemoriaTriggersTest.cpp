// Which board, team and match events fire which memoria, in real matches:
// the hits and knock-outs of a thrown ball, the turn-end rule of the idle
// pawn's trait, the gate of the match's initial setup and the memoria pawns
// are created with.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "tests/memoria/MemoriaFixture.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::MemoriaTypes;
using virel::ThrowAimData;
using Trigger = virel::MemoriaDefinitions::TriggerTypes;

// ---- Thrown balls ------------------------------------------------------------------------------

struct ThrowCase {
    const char* name;
    virel::MemoriaDefinitions::TriggerTypes trigger;
    int firings;
};
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class ThrowTriggers : public MemoriaMatch, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTriggers, AThrowDamagingTwoOpponentsChecksHitForEachAndDoubleHitOnce) {
    const ThrowCase c = GetParam();
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 3}}, {{4, 3}, {6, 3}}, {"DummyThreeHP", "DummyThreeHP"}));
    PawnHandler* thrower = FirstOf(Team::Team1);
    PawnHandler* first = At({4, 3});
    PawnHandler* second = At({6, 3});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Give(thrower, Define(1, c.trigger, Mod::MemoriaOwner, Filter::EveryPawn, Action::GainAP));
    thrower->HoldBall();
    // A critical throw flies under the physics engine, through the first dummy and on into the second;
    // a replayed prediction would end at its first predicted hit.
    ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    aim.IsCritical = true;
    const int apBefore = thrower->AP();

    ASSERT_TRUE(Throw(aim));

    EXPECT_EQ(first->HP(), 2);
    EXPECT_EQ(second->HP(), 2);
    ASSERT_EQ(static_cast<int>(fired.size()), c.firings) << c.name;
    for (const Fired& f : fired) {
        EXPECT_EQ(f.owner, thrower);
    }
    if (c.trigger == Trigger::Hit) {
        EXPECT_EQ(fired[0].other, first);
        EXPECT_EQ(fired[1].other, second);
    } else {
        EXPECT_EQ(fired[0].other, second) << "the second damaged pawn makes the double hit";
    }
    EXPECT_EQ(thrower->AP(), apBefore - 1 + c.firings) << "each firing gave one action point";
    EXPECT_EQ(memoria->NumberOfPawnsHit(), 2);
    Frames(2);
    EXPECT_EQ(memoria->NumberOfPawnsHit(), 0) << "the counters start again once the board reports it stopped";
}

INSTANTIATE_TEST_SUITE_P(Triggers, ThrowTriggers,
                         ::testing::Values(ThrowCase{"Hit", virel::MemoriaDefinitions::TriggerTypes::Hit, 2},
                                           ThrowCase{"DoubleHit", virel::MemoriaDefinitions::TriggerTypes::DoubleHit, 1}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// ---- Knock-outs --------------------------------------------------------------------------------

struct KnockOutCase {
    const char* name;
    virel::MemoriaDefinitions::TriggerTypes trigger;
    bool soundAtDamage;
};
void PrintTo(const KnockOutCase& c, std::ostream* os) { *os << c.name; }

class KnockOutTriggers : public MemoriaMatch, public ::testing::WithParamInterface<KnockOutCase> {};

TEST_P(KnockOutTriggers, AKnockedOutPawnFiresWhenItsKnockOutCompletes) {
    const KnockOutCase c = GetParam();
    // A far dummy keeps the match going after the knock-out.
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 3}}, {{3, 3}, {6, 6}}, {"DummyOneHP", "DummyThreeHP"}));
    PawnHandler* thrower = FirstOf(Team::Team1);
    PawnHandler* target = At({3, 3});
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->HP(), 1);
    virel::MemoriaDefinition definition;
    definition.Type = static_cast<MemoriaTypes>(2);
    definition.TriggerType = c.trigger;
    definition.Modification = Mod::MemoriaOwner;
    definition.Filter = Filter::NoFilter;
    definition.Action = Action::DamageTrap;
    definition.BeforeKnockoutSFX = engine::AudioEvent("Play_TestBeforeKnockout");
    table->SetDefinition(definition);
    Give(target, definition.Type);

    struct Damage {
        int frame;
        std::size_t soundPosts;
        std::size_t firings;
    };
    std::vector<Damage> damages;
    int koCompleteFrame = -1;
    board->OnPawnDamaged.Add(this, [&](PawnHandler* pawn, int) {
        if (pawn == target) {
            damages.push_back(Damage{engine::Time::frameCount(), Posts("Play_TestBeforeKnockout", target), fired.size()});
        }
    });
    teams->OnPawnKOComplete.Add(this, [&](PawnHandler* pawn) {
        if (pawn == target) {
            koCompleteFrame = engine::Time::frameCount();
        }
    });
    thrower->HoldBall();
    ASSERT_TRUE(Throw(ThrowAimData(thrower, 0.0f, 1.0f, nullptr)));
    board->OnPawnDamaged.RemoveAll(this);
    teams->OnPawnKOComplete.RemoveAll(this);

    ASSERT_EQ(damages.size(), 1u);
    EXPECT_EQ(damages[0].soundPosts, c.soundAtDamage ? 1u : 0u) << "the sound belongs to the blow";
    EXPECT_EQ(damages[0].firings, 0u) << "nothing fires before the knock-out completes";
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].owner, target);
    EXPECT_EQ(fired[0].other, thrower);
    EXPECT_GT(fired[0].frame, damages[0].frame);
    EXPECT_EQ(fired[0].frame, koCompleteFrame);
    virel::ActivatableTileBase* trap = nullptr;
    EXPECT_TRUE(board->TryGetActivatableTile({3, 3}, trap)) << "the knocked-out pawn's tile is free for its trap";
    EXPECT_EQ(Posts("Play_TestBeforeKnockout", target), c.soundAtDamage ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, KnockOutTriggers,
    ::testing::Values(KnockOutCase{"GotHit", virel::MemoriaDefinitions::TriggerTypes::GotHit, false},
                      KnockOutCase{"GotKOed", virel::MemoriaDefinitions::TriggerTypes::GotKOed, true}),
    [](const ::testing::TestParamInfo<KnockOutCase>& info) { return std::string(info.param.name); });

// ---- The idle pawn's trait at turn end -----------------------------------------------------------

struct IdleCase {
    const char* name;
    // What the pawn does in its turn: "idle", "move", "hold" or "crowd:<resting balls>".
    std::string conduct;
    virel::MemoriaDefinitions::TriggerTypes trigger;
    bool fires;
};
void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdleTrait : public MemoriaMatch, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleTrait, OnlyAnIdleEmptyHandedPawnOnAnUncrowdedBoardGetsItsTrigger) {
    const IdleCase c = GetParam();
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, {{6, 6}}, {"DummyThreeHP"}));
    PawnHandler* pawn = FirstOf(Team::Team1);
    // The trait's definition with the trigger under test, so the check that was made shows.
    Give(pawn, Define(static_cast<int>(MemoriaTypes::AdvanceYogi), c.trigger, Mod::MemoriaOwner, Filter::NoFilter,
                      Action::SpawnBallInTile));
    if (c.conduct == "move") {
        board->StartCoroutine(board->MovePawnToTile(pawn, {1, 2}, false));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(pawn->MapPos(), TilePos(1, 2));
    } else if (c.conduct == "hold") {
        pawn->HoldBall();
    } else if (c.conduct.rfind("crowd:", 0) == 0) {
        const int balls = std::stoi(c.conduct.substr(6));
        for (int i = 0; i < balls; ++i) {
            board->InitStaticBall({i, 7});
        }
        ASSERT_EQ(board->BallCount(), balls);
    }
    ASSERT_TRUE(Settle());
    fired.clear();
    const bool heldBefore = pawn->IsHoldingBall();

    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(Settle());

    EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
    if (c.fires && c.trigger == Trigger::AdvanceYogiTrigger) {
        EXPECT_FALSE(heldBefore);
        EXPECT_TRUE(pawn->IsHoldingBall()) << "the new ball appears in the idle pawn's hands";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, IdleTrait,
    ::testing::Values(IdleCase{"IdleFiresItsTrigger", "idle", Trigger::AdvanceYogiTrigger, true},
                      IdleCase{"IdleSkipsTurnEnd", "idle", Trigger::TurnEnd, false},
                      IdleCase{"MovedGetsNoTrigger", "move", Trigger::AdvanceYogiTrigger, false},
                      IdleCase{"MovedGetsTurnEnd", "move", Trigger::TurnEnd, true},
                      IdleCase{"MovedGetsTurnEndWithoutBall", "move", Trigger::TurnEnd_WithoutBall, true},
                      IdleCase{"HolderGetsNoTrigger", "hold", Trigger::AdvanceYogiTrigger, false},
                      IdleCase{"HolderGetsTurnEndWithBall", "hold", Trigger::TurnEnd_WithBall, true},
                      IdleCase{"HolderGetsNoTurnEndWithoutBall", "hold", Trigger::TurnEnd_WithoutBall, false},
                      IdleCase{"SixBallsStillFire", "crowd:6", Trigger::AdvanceYogiTrigger, true},
                      IdleCase{"SevenBallsAreTooMany", "crowd:7", Trigger::AdvanceYogiTrigger, false},
                      IdleCase{"SevenBallsGetTurnEnd", "crowd:7", Trigger::TurnEnd, true}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// ---- The initial setup and pawn creation ---------------------------------------------------------

class MemoriaTriggers : public MemoriaMatch {};

TEST_F(MemoriaTriggers, NothingFiresBeforeTheInitialSetupIsComplete) {
    save->Lineup() = {CharacterTypes::Virel};
    PawnHandler* gainer = nullptr;
    bool gateWasClosed = false;
    virel::MatchManager::OnMatchSceneLoaded.Add(this, [&](bool) {
        // The opposing team exists; the match has not declared its set-up complete yet.
        ASSERT_TRUE(Attach());
        gateWasClosed = !kestrel::Service<virel::MatchManager>::Instance()->IsInitialSetupComplete;
        const std::vector<PawnHandler*> opponents = teams->GetTeamList(Team::Team2);
        ASSERT_EQ(opponents.size(), 2u);
        gainer = opponents[0];
        Give(gainer, Define(6, Trigger::AnyBallGain, Mod::MemoriaOwner, Filter::EveryPawn, Action::GainAP));
        Give(opponents[1], Define(7, Trigger::MatchStart, Mod::MemoriaOwner, Filter::EveryPawn, Action::GainAP));
        gainer->HoldBall();
    });
    const engine::Json level = {{"PlayerStartTiles", {{1, 1}}},
                                {"OpponentStartTiles", {{5, 5}, {6, 6}}},
                                {"OpponentTeams", {{{"Team", {"KidForest", "KidForest"}}}}},
                                {"BallTiles", engine::Json::array()}};
    ASSERT_TRUE(LoadMatch(level));
    ASSERT_NE(gainer, nullptr);
    EXPECT_TRUE(gateWasClosed);
    EXPECT_TRUE(fired.empty()) << "a ball gained during set-up fires nothing";
    EXPECT_FALSE(memoria->FireMemoriaRoutineActive());

    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FiredTypes(), std::vector<MemoriaTypes>{static_cast<MemoriaTypes>(7)}) << "a new match starts";
    gainer->HoldBall();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FiredTypes(), (std::vector<MemoriaTypes>{static_cast<MemoriaTypes>(7), static_cast<MemoriaTypes>(6)}));
}

TEST_F(MemoriaTriggers, PawnsAreCreatedWithThePermanentOrLevelRewardMemoriaOfTheirCharacter) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, {{6, 6}}, {"DummyThreeHP"}));
    const MemoriaTypes permanent = Define(7, Trigger::TurnStart, Mod::MemoriaOwner, Filter::EveryPawn, Action::Heal);
    const MemoriaTypes rewarded = Define(8, Trigger::TurnEnd, Mod::MemoriaOwner, Filter::EveryPawn, Action::Heal);
    const virel::CharacterDefinitionList* shipped = teams->CharacterDefinitions();
    auto kid = std::make_shared<virel::CharacterDefAsset>(*shipped->GetCharacter(CharacterTypes::KidForest));
    kid->PermanentMemoria = permanent;
    auto street = std::make_shared<virel::CharacterDefAsset>(*shipped->GetCharacter(CharacterTypes::KidStreet));
    street->PermanentMemoria = MemoriaTypes::None;
    street->LevelRewards = {virel::CharacterLevelReward{2, virel::RewardTypes::MemoriaUnlock, static_cast<int>(rewarded)}};
    // A copy of the shipped list keeps the definitions the pawns on the board already use alive.
    auto list = std::make_shared<virel::CharacterDefinitionList>(*shipped);
    list->SetDefinition(CharacterTypes::KidForest, kid);
    list->SetDefinition(CharacterTypes::KidStreet, street);
    teams->SetCharacterDefinitions(list);

    PawnHandler* permanentPawn = teams->CreatePawn(CharacterTypes::KidForest, {5, 5}, Team::Team2, 1, false, false);
    PawnHandler* levelTwo = teams->CreatePawn(CharacterTypes::KidStreet, {5, 4}, Team::Team2, 2, false, false);
    PawnHandler* levelOne = teams->CreatePawn(CharacterTypes::KidStreet, {5, 3}, Team::Team2, 1, false, false);
    ASSERT_NE(permanentPawn, nullptr);
    ASSERT_NE(levelTwo, nullptr);
    ASSERT_NE(levelOne, nullptr);
    EXPECT_EQ(permanentPawn->ActiveMemoria, table->GetMemoria(permanent));
    EXPECT_EQ(levelTwo->ActiveMemoria, table->GetMemoria(rewarded));
    EXPECT_EQ(levelOne->ActiveMemoria, nullptr) << "the reward is not reached at level 1";

    // And the memoria so given fires: the permanent one at its team's turn start.
    permanentPawn->SetHP(permanentPawn->HP() - 1);
    ASSERT_TRUE(Settle());
    fired.clear();
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(FiredTypes(), std::vector<MemoriaTypes>{permanent});
    EXPECT_EQ(permanentPawn->HP(), permanentPawn->MaxHP());
}

} // namespace
} // namespace vtest
