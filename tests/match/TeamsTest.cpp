// The teams: creation from the lineup and the level, the opposing variant,
// knock-outs and elimination, zero-AP notices, revival and removal, and the
// heroine's empowerment and the nightmare run's hit points.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include <string>
#include <vector>

#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::AbilityTypes;
using virel::BoardMovableState;
using virel::CharacterTypes;
using virel::MatchManager;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using Events = std::vector<std::string>;

class Teams : public vtest::MatchHarness {
protected:
    void Play(std::vector<CharacterTypes> lineup, engine::Json level = engine::Json{{"_levelAsset", "OpenField"}}) {
        if (save == nullptr) {
            AddSaveService();
        }
        save->Lineup() = std::move(lineup);
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        events.clear();
    }

    static std::vector<CharacterTypes> Types(const std::vector<PawnHandler*>& pawns) {
        std::vector<CharacterTypes> types;
        for (PawnHandler* pawn : pawns) {
            types.push_back(pawn->CharacterType);
        }
        return types;
    }
};

TEST_F(Teams, BothTeamsAreCreatedFromTheLineupAndTheLevel) {
    AddSaveService();
    save->saveData()->RunShufflerData.OpponentTeamIndex = 1;
    Play({CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce, CharacterTypes::Sun});
    EXPECT_EQ(Types(TeamOf(Team::Team1)), (std::vector<CharacterTypes>{CharacterTypes::Virel, CharacterTypes::Lu,
                                                                       CharacterTypes::Jayce}))
        << "as many as the level has start tiles";
    EXPECT_EQ(teams->GetInitialPawnCountForTeam(Team::Team1), 3);
    EXPECT_EQ(Types(TeamOf(Team::Team2)),
              (std::vector<CharacterTypes>{CharacterTypes::KidForest, CharacterTypes::KidForestSprinter}))
        << "the stored variant";
    EXPECT_EQ(teams->GetInitialPawnCountForTeam(Team::Team2), 2);
    EXPECT_EQ(teams->GetAllActivePawnCount(), 5);
    EXPECT_EQ(Types(teams->GetAllActivePawns()).front(), CharacterTypes::Virel);
    EXPECT_EQ(Types(teams->GetAllActivePawns()).back(), CharacterTypes::KidForestSprinter);
    const std::vector<TilePos> playerTiles = {{3, 1}, {1, 0}, {5, 0}};
    for (std::size_t i = 0; i < playerTiles.size(); ++i) {
        EXPECT_EQ(board->GetPawnOnMapPos(playerTiles[i]), TeamOf(Team::Team1)[i]);
    }
    EXPECT_EQ(TeamOf(Team::Team2)[1]->gameObject()->name(), "Pawn_KidForestSprinter_2");
    EXPECT_EQ(TeamOf(Team::Team2)[1]->transform()->parent()->gameObject()->name(), "Pawns");
    EXPECT_EQ(teams->GetCharacterWithTypeAndTeam(CharacterTypes::Lu, Team::Team1), TeamOf(Team::Team1)[1]);
    EXPECT_EQ(teams->GetCharacterWithTypeAndTeam(CharacterTypes::Lu, Team::Team2), nullptr);
    EXPECT_EQ(teams->GetTeamLayerMask(Team::Team2), 1 << teams->GetTeamLayer(Team::Team2));
}

TEST_F(Teams, TheOpposingVariantIsDrawnOnceAndKeptInTheRunCursor) {
    AddSaveService();
    ASSERT_EQ(save->OpponentTeamIndex(), -1);
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    const int drawn = save->OpponentTeamIndex();
    ASSERT_TRUE(drawn == 0 || drawn == 1);
    EXPECT_TRUE(save->IsWriteRequested());
    const std::vector<CharacterTypes> first = teams->InitialOpponentTeam();
    for (int visit = 0; visit < 4; ++visit) {
        teams->Init(match->CurrentLevel());
        EXPECT_EQ(teams->InitialOpponentTeam(), first) << "the stored index holds for the level visit";
    }
}

class StoredVariant : public Teams, public ::testing::WithParamInterface<int> {};

TEST_P(StoredVariant, AnIndexThatFitsNoVariantIsLoggedAndTheFirstVariantPlays) {
    AddSaveService();
    save->saveData()->RunShufflerData.OpponentTeamIndex = GetParam();
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(),
                                   "Savegame contains an opponentTeamIndex which is not valid for level: HarnessLevel"));
    EXPECT_EQ(teams->InitialOpponentTeam(), match->CurrentLevel()->OpponentTeams[0].Team);
    EXPECT_EQ(save->OpponentTeamIndex(), GetParam()) << "nothing is drawn or stored in its place";
    EXPECT_FALSE(save->IsWriteRequested());
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, StoredVariant, ::testing::Values(2, 7, -3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? "IndexMinus" + std::to_string(-info.param)
                                                   : "Index" + std::to_string(info.param);
                         });

TEST_F(Teams, ALevelWithoutOpposingVariantsStartsNoMatch) {
    EXPECT_FALSE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"OpponentTeams", engine::Json::array()}}));
    EXPECT_TRUE(teams->GetAllActivePawns().empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "OpponentTeams is empty: a match without opponents never ends"));
}

TEST_F(Teams, TwoKnockOutsEliminateTheTeamOnceWhenTheLaterCompletes) {
    Play({CharacterTypes::Virel});
    const std::vector<PawnHandler*> opponents = TeamOf(Team::Team2);
    opponents[0]->DeathDuration = 1.0f;
    opponents[1]->DeathDuration = 0.25f;
    std::vector<PawnHandler*> completed;
    teams->OnPawnKOComplete.Add([&](PawnHandler* pawn) { completed.push_back(pawn); });
    opponents[0]->SetHP(0);
    opponents[1]->SetHP(0);
    EXPECT_TRUE(TeamOf(Team::Team2).empty()) << "off the list at once";
    EXPECT_TRUE(teams->AreDeadPawnsPendingCleanUp());
    Frames(30);
    EXPECT_EQ(completed, (std::vector<PawnHandler*>{opponents[1]}));
    EXPECT_TRUE(events.empty()) << "a pawn of the team is still pending";
    ASSERT_TRUE(RunUntil([this] { return !teams->AreDeadPawnsPendingCleanUp(); }));
    EXPECT_EQ(events, (Events{"Eliminated Team2", "Concluded Team1", "OutroComplete"}));
}

TEST_F(Teams, TheHeroinesKnockOutLeavesHerMarkerWhileAnAllyStands) {
    Play({CharacterTypes::Virel, CharacterTypes::Lu});
    PawnHandler* heroine = FirstOf(Team::Team1);
    const TilePos tile = heroine->MapPos();
    std::vector<PawnHandler*> begun;
    teams->OnBeginPawnEliminationVFX.Add([&](PawnHandler* pawn) { begun.push_back(pawn); });
    ASSERT_TRUE(KnockOut(heroine));
    EXPECT_EQ(begun, (std::vector<PawnHandler*>{heroine}));
    EXPECT_EQ(board->KoedVirelMapPos(), tile);
    EXPECT_EQ(board->GetBoardMovableStateForTile(tile), BoardMovableState::KoedVirel);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Match);
}

TEST_F(Teams, TheKnockOutEffectFollowsThePawnForItsDeathDuration) {
    Play({CharacterTypes::Virel});
    PawnHandler* opponent = FirstOf(Team::Team2);
    opponent->DeathDuration = 0.5f;
    virel::PoolManager::EffectPool& pool = kestrel::Service<virel::PoolManager>::Instance()->PawnKnockedOutVfx();
    ASSERT_TRUE(pool.HasTemplate());
    const int queued = pool.QueuedCount();
    opponent->SetHP(0);
    EXPECT_EQ(pool.QueuedCount(), queued - 1) << "taken from the pool";
    Frames(15);
    EXPECT_TRUE(opponent->gameObject()->activeSelf()) << "the death plays for its duration";
    opponent->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 1.0f));
    Frames(1);
    bool followed = false;
    for (engine::ParticleSystem* effect : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        followed |= effect->transform()->position() == glm::vec3(1.0f, 0.0f, 1.0f);
    }
    EXPECT_TRUE(followed);
    ASSERT_TRUE(RunUntil([this] { return !teams->AreDeadPawnsPendingCleanUp(); }, 30));
    EXPECT_FALSE(opponent->gameObject()->activeSelf());
}

TEST_F(Teams, AHeldBallDropsOnTheKnockedOutPawnsTile) {
    Play({CharacterTypes::Virel});
    PawnHandler* opponent = FirstOf(Team::Team2);
    opponent->HoldBall();
    const TilePos tile = opponent->MapPos();
    ASSERT_TRUE(KnockOut(opponent));
    EXPECT_FALSE(opponent->IsHoldingBall());
    EXPECT_NE(board->GetBallOnMapPos(tile), nullptr);
}

TEST_F(Teams, ASilentRemovalOfTheLastOpponentStillEndsTheMatch) {
    Play({CharacterTypes::Virel});
    int eliminated = 0;
    int silent = 0;
    int completed = 0;
    teams->OnPawnEliminated.Add([&](PawnHandler*) { ++eliminated; });
    teams->OnPawnSilentlyRemoved.Add([&](PawnHandler*) { ++silent; });
    teams->OnPawnKOComplete.Add([&](PawnHandler*) { ++completed; });
    for (PawnHandler* opponent : TeamOf(Team::Team2)) {
        teams->RemovePawnSilentlyAndImmediately(opponent);
        EXPECT_FALSE(opponent->gameObject()->activeSelf()) << "immediate: within the call";
    }
    EXPECT_EQ(silent, 2);
    EXPECT_EQ(eliminated, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(events, (Events{"Eliminated Team2", "Concluded Team1", "OutroComplete"}));
}

TEST_F(Teams, TheSilentRemovalRoutineEndsWithTheKnockOut) {
    Play({CharacterTypes::Virel});
    PawnHandler* opponent = FirstOf(Team::Team2);
    opponent->DeathDuration = 0.5f;
    engine::Coroutine removal = teams->StartCoroutine(teams->RemovePawnSilentlyRoutine(opponent));
    Frames(10);
    EXPECT_TRUE(removal.IsRunning());
    ASSERT_TRUE(RunUntil([&] { return !removal.IsRunning(); }));
    EXPECT_FALSE(opponent->gameObject()->activeSelf());
}

TEST_F(Teams, ACustomDeathRoutineReplacesTheStandardKnockOut) {
    Play({CharacterTypes::Virel});
    PawnHandler* opponent = FirstOf(Team::Team2);
    int steps = 0;
    teams->RegisterCustomDeathRoutineForPawn(opponent, [&]() -> engine::Routine {
        ++steps;
        co_await engine::NextFrame{};
        ++steps;
    });
    int begun = 0;
    teams->OnBeginPawnEliminationVFX.Add([&](PawnHandler*) { ++begun; });
    opponent->SetHP(0);
    ASSERT_TRUE(RunUntil([this] { return !teams->AreDeadPawnsPendingCleanUp(); }, 5));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(begun, 0);
    EXPECT_TRUE(opponent->gameObject()->activeSelf()) << "the custom routine decides what the pawn shows";
    EXPECT_EQ(board->GetPawnOnMapPos(opponent->MapPos()), nullptr);
}

TEST_F(Teams, SpendingTheLastPointRaisesTheZeroAPNotices) {
    Play({CharacterTypes::Virel, CharacterTypes::Lu});
    std::vector<PawnHandler*> atZero;
    std::vector<Team> teamAtZero;
    teams->OnPawnAtZeroAP.Add([&](PawnHandler* pawn) { atZero.push_back(pawn); });
    teams->OnTeamAtZeroAP.Add([&](Team team) { teamAtZero.push_back(team); });
    PawnHandler* heroine = TeamOf(Team::Team1)[0];
    PawnHandler* lu = TeamOf(Team::Team1)[1];
    heroine->SetAP(heroine->AP() - 1);
    EXPECT_TRUE(atZero.empty());
    heroine->SetAP(heroine->AP() - 5);
    EXPECT_EQ(atZero, (std::vector<PawnHandler*>{heroine}));
    EXPECT_TRUE(teamAtZero.empty());
    lu->SetInfiniteAP(true);
    lu->SetAP(lu->AP() - 1);
    EXPECT_EQ(atZero.size(), 1u) << "unlimited points never reach 0";
    lu->SetInfiniteAP(false);
    lu->SetAP(0);
    EXPECT_EQ(atZero, (std::vector<PawnHandler*>{heroine, lu}));
    EXPECT_EQ(teamAtZero, (std::vector<Team>{Team::Team1}));
    EXPECT_TRUE(teams->IsTeamAtZeroAP(Team::Team1));
}

TEST_F(Teams, RevivingAKnockedOutPawnPutsItBackOnTeamAndBoard) {
    Play({CharacterTypes::Virel, CharacterTypes::Lu});
    PawnHandler* lu = TeamOf(Team::Team1)[1];
    const TilePos tile = lu->MapPos();
    ASSERT_TRUE(KnockOut(lu));
    std::vector<PawnHandler*> spawned;
    teams->OnPawnSpawnedDuringMatch.Add([&](PawnHandler* pawn) { spawned.push_back(pawn); });
    teams->RevivePawn(lu);
    EXPECT_EQ(TeamOf(Team::Team1).back(), lu);
    EXPECT_EQ(board->GetPawnOnMapPos(tile), lu);
    EXPECT_TRUE(lu->gameObject()->activeSelf());
    EXPECT_EQ(spawned, (std::vector<PawnHandler*>{lu}));
}

TEST_F(Teams, DestroyingAPawnDeselectsItAndRaisesNothing) {
    Play({CharacterTypes::Virel, CharacterTypes::Lu});
    PawnHandler* lu = TeamOf(Team::Team1)[1];
    const TilePos tile = lu->MapPos();
    board->SetSelectedCharacter(lu);
    engine::Ref<PawnHandler> watched(lu);
    teams->DestroyPawn(lu);
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    EXPECT_EQ(board->GetPawnOnMapPos(tile), nullptr);
    EXPECT_EQ(TeamOf(Team::Team1).size(), 1u);
    Frames(1);
    EXPECT_FALSE(watched);
    EXPECT_TRUE(events.empty());
}

TEST_F(Teams, PawnsSpawnedInPlayAreAnnouncedUnlessSuppressed) {
    Play({CharacterTypes::Virel});
    std::vector<PawnHandler*> spawned;
    teams->OnPawnSpawnedDuringMatch.Add([&](PawnHandler* pawn) { spawned.push_back(pawn); });
    PawnHandler* decoy = teams->CreatePawn(CharacterTypes::Decoy, {6, 2}, Team::Team1, 1, false, false);
    ASSERT_NE(decoy, nullptr);
    EXPECT_EQ(spawned, (std::vector<PawnHandler*>{decoy}));
    EXPECT_EQ(decoy->gameObject()->name(), "Pawn_Decoy_2");
    EXPECT_EQ(teams->CreatePawn(CharacterTypes::Decoy, {6, 3}, Team::Team1, 1, true, false)->gameObject()->name(),
              "Pawn_Decoy_3");
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(Teams, TheHeroineTakesHerEquipmentFromTheSaveOnceTheTutorialIsDone) {
    AddSaveService();
    save->saveData()->VirelAbility = AbilityTypes::PowerShot;
    save->saveData()->TeamXP.push_back({CharacterTypes::Lu, 100000});
    Play({CharacterTypes::Virel, CharacterTypes::Lu});
    EXPECT_EQ(FirstOf(Team::Team1)->GetAbilityType(), AbilityTypes::PowerShot);
    PawnHandler* lu = TeamOf(Team::Team1)[1];
    EXPECT_EQ(lu->Level(), lu->CharacterDefinition()->GetLevelFromXP(100000)) << "the level of the saved experience";
    EXPECT_GT(lu->Level(), 1);
}

TEST_F(Teams, ALevelCanTakeThePlayersAbilitiesAway) {
    AddSaveService();
    save->saveData()->VirelAbility = AbilityTypes::PowerShot;
    Play({CharacterTypes::Virel},
         engine::Json{{"_levelAsset", "OpenField"}, {"ForceDisablePlayerAbilities", true}});
    EXPECT_EQ(FirstOf(Team::Team1)->GetAbilityType(), AbilityTypes::None);
}

TEST_F(Teams, AnEmpoweredHeroineStartsANewMatchWithAnExtraHitPoint) {
    AddSaveService();
    save->saveData()->RunShufflerData.EmpowerVirel = true;
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    ASSERT_TRUE(StartMatch());
    PawnHandler* heroine = FirstOf(Team::Team1);
    const int base = heroine->CharacterDefinition()->GetHP(heroine->Level());
    EXPECT_EQ(heroine->MaxHP(), base + 1);
    EXPECT_EQ(heroine->HP(), base + 1);
}

TEST_F(Teams, ANightmareWinKeepsEveryLineupMembersHitPoints) {
    AddSaveService();
    save->saveData()->NightmareRun = true;
    save->saveData()->NightmareRunData.emplace();
    virel::NightmareData& nightmare = *save->saveData()->NightmareRunData;
    nightmare.AddEntry(CharacterTypes::Virel, 2);
    nightmare.AddEntry(CharacterTypes::Lu, 3);
    nightmare.AddEntry(CharacterTypes::Jayce, 3);
    Play({CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce});
    EXPECT_EQ(FirstOf(Team::Team1)->HP(), 2) << "a nightmare pawn starts with its stored hit points";
    PawnHandler* jayce = TeamOf(Team::Team1)[2];
    ASSERT_TRUE(KnockOut(jayce));
    TeamOf(Team::Team1)[1]->SetHP(1);
    for (PawnHandler* opponent : TeamOf(Team::Team2)) {
        teams->RemovePawnSilentlyAndImmediately(opponent);
    }
    ASSERT_EQ(match->WinningTeam(), Team::Team1);
    EXPECT_EQ(nightmare.GetCurrentHP(CharacterTypes::Virel), 2);
    EXPECT_EQ(nightmare.GetCurrentHP(CharacterTypes::Lu), 1);
    EXPECT_EQ(nightmare.GetCurrentHP(CharacterTypes::Jayce), 0) << "a knocked-out ally keeps nothing";
}

} // namespace

namespace {

TEST(MasteryDefinitions, TheShippedTableGivesEveryStartingAbilityOfTheHeroineATarget) {
    vtest::LogRecorder log;
    const auto mastery = virel::MasteryDefinitions::Load();
    const auto abilities = virel::AbilityDefinitions::Load();
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    ASSERT_FALSE(abilities->VirelStartingAbilities().empty());
    for (virel::AbilityTypes ability : abilities->VirelStartingAbilities()) {
        unsigned target = 0;
        EXPECT_TRUE(mastery->TryGetMasteryTarget(ability, target)) << virel::ToString(ability);
        EXPECT_GT(target, 0u);
    }
    unsigned untouched = 7;
    EXPECT_FALSE(mastery->TryGetMasteryTarget(virel::AbilityTypes::None, untouched));
    EXPECT_EQ(untouched, 7u);
}

TEST(MasteryDefinitions, EntriesThatAreNotAbilityUseCountsAreLoggedAndLeftOut) {
    vtest::LogRecorder log;
    const auto mastery = virel::MasteryDefinitions::FromJson(
        engine::Json::parse(R"({"_mastery": {"PowerShot": 12, "Jump": -1, "NoSuchAbility": 3, "Dodge": "many"}})"),
        "test");
    ASSERT_EQ(mastery->MasteryValues().size(), 1u);
    EXPECT_EQ(mastery->MasteryValues().at(virel::AbilityTypes::PowerShot), 12u);
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_TRUE(virel::MasteryDefinitions::FromJson(engine::Json::array(), "test")->MasteryValues().empty());
}

TEST_F(Teams, TheTeamManagerHandsOutTheMasteryTable) {
    Play({CharacterTypes::Virel});
    ASSERT_NE(teams->MasteryDefinitions(), nullptr);
    EXPECT_FALSE(teams->MasteryDefinitions()->MasteryValues().empty());
}

} // namespace
