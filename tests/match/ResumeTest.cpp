// Resuming a match from the save record: the match snapshot the save manager
// takes, the story and challenge roads of the match's start, the end flow, and
// a saved board that cannot be restored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::BoardManager;
using virel::CharacterTypes;
using virel::MatchManager;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using Events = std::vector<std::string>;

class Resume : public vtest::MatchHarness {
protected:
    // A story match on the open field, started from its loadout, the heroine moved once (one undo entry).
    void PlayAndMove() {
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu};
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        PawnHandler* heroine = FirstOf(Team::Team1);
        startTile = heroine->MapPos();
        Run(board->MovePawnToTile(heroine, movedTile, false));
        ASSERT_EQ(board->SnapShotCount(), 1);
    }

    void Run(engine::Routine routine) {
        engine::Coroutine running = board->StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !running.IsRunning() && !board->MovementOnBoardInProgress(); }, 1200));
    }

    // The level is entered again, as after closing and reopening the game.
    void Reopen() {
        events.clear();
        match = nullptr;
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
    }

    std::shared_ptr<virel::ChallengeDefinition> MakeChallenge(const std::string& key) {
        auto challenge = std::make_shared<virel::ChallengeDefinition>();
        challenge->UnlockKey = key;
        challenge->TeamMember1 = virel::ChallengeCharacterDefinition{CharacterTypes::Lu, 4, 3};
        challenge->TeamMember2 = virel::ChallengeCharacterDefinition{CharacterTypes::Jayce, 3, 3};
        return challenge;
    }

    TilePos startTile;
    const TilePos movedTile{3, 3};
};

TEST_F(Resume, AMatchSnapshotStoresTheTeamTheBoardAndACopyOfTheUndoList) {
    PlayAndMove();
    save->TakeMatchSnapshot();
    const virel::SaveData& record = *save->saveData();
    EXPECT_TRUE(save->InMatchSaveExists());
    EXPECT_TRUE(save->IsWriteRequested());
    EXPECT_EQ(record.currentTeam, Team::Team1);
    EXPECT_EQ(record.SnapShot.PawnData.size(), 4u);
    EXPECT_EQ(record.SnapShot.PawnData[0].MapPos, movedTile);
    EXPECT_TRUE(record.SavedChallengeKey.empty());
    for (const BoardManager::PawnData& entry : record.SnapShot.PawnData) {
        EXPECT_FALSE(entry.PawnInstance) << "the record holds no live pawn";
        EXPECT_NE(entry.PawnInstanceID, 0);
    }
    ASSERT_NE(save->GetUndoSnapshot(), nullptr);
    ASSERT_NE(save->GetUndoSnapshot(), board->UndoSnapshotList().get()) << "a copy, not the board's list";
    ASSERT_EQ(save->GetUndoSnapshot()->size(), 1u);
    EXPECT_EQ(save->GetUndoSnapshot()->front().PawnData[0].MapPos, startTile);

    board->PushNewUndoSnapShot();
    EXPECT_EQ(save->GetUndoSnapshot()->size(), 1u) << "the board's later pushes do not reach into the record";
    board->UndoSnapshots().pop_back();
    const int writes = save->WriteRequestCount();
    board->Undo();
    EXPECT_TRUE(save->GetUndoSnapshot()->empty()) << "the undo handler stored the list one entry shorter";
    EXPECT_EQ(save->saveData()->SnapShot.PawnData[0].MapPos, startTile) << "and the board after the undo";
    EXPECT_GT(save->WriteRequestCount(), writes);
}

TEST_F(Resume, NoSnapshotIsTakenWhileSavingIsDisabledForTheLevel) {
    PlayAndMove();
    save->saveData()->InMatchSaveExists = false;
    save->SetSaveGameDisabledForLevel();
    save->TakeMatchSnapshot();
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(save->InMatchSaveExists());
}

TEST_F(Resume, NoSnapshotIsTakenOfABoardWhereATeamHasNoPawnLeft) {
    PlayAndMove();
    save->saveData()->InMatchSaveExists = false;
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        teams->DestroyPawn(pawn);
    }
    save->TakeMatchSnapshot();
    EXPECT_FALSE(save->InMatchSaveExists()) << "a finished board is never stored as a match to resume";
}

TEST_F(Resume, TheMatchIsStoredWhenMovementStopsInThePlayersTurnAndAtTurnStarts) {
    PlayAndMove();
    Frames(2);  // the board says movement stopped one frame after its count returns to 0
    EXPECT_TRUE(save->InMatchSaveExists());
    EXPECT_EQ(save->saveData()->SnapShot.PawnData[0].MapPos, movedTile) << "stored when the move came to rest";
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(save->saveData()->currentTeam, Team::Team2) << "stored at the opponent's turn start";
    const int writes = save->WriteRequestCount();
    PawnHandler* opponent = FirstOf(Team::Team2);
    Run(board->MovePawnToTile(opponent, {opponent->MapPos().x, opponent->MapPos().y - 1}, false));
    EXPECT_EQ(save->WriteRequestCount(), writes) << "movement stopping in the opponent's turn stores nothing";
}

TEST_F(Resume, AResumedMatchRestoresTheBoardAndGoesOnWithTheSavedTeamWithoutTheLoadout) {
    PlayAndMove();
    PawnHandler* opponent = FirstOf(Team::Team2);
    opponent->SetHP(opponent->HP() - 1);
    const int opponentHP = opponent->HP();
    const int heroineAP = FirstOf(Team::Team1)->AP();
    save->TakeMatchSnapshot();
    const int writes = save->WriteRequestCount();

    Reopen();
    EXPECT_EQ(events, (Events{"SceneLoaded resumed", "MatchStarted resumed", "Started Team1 (loading)"}));
    EXPECT_EQ(save->WriteRequestCount(), writes) << "the resumed turn start takes no snapshot";
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Match);
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1);
    EXPECT_TRUE(match->SpawnMarkers().empty()) << "no loadout";
    ASSERT_EQ(TeamOf(Team::Team1).size(), 2u);
    ASSERT_EQ(TeamOf(Team::Team2).size(), 2u);
    EXPECT_EQ(FirstOf(Team::Team1)->MapPos(), movedTile);
    EXPECT_EQ(FirstOf(Team::Team1)->AP(), heroineAP) << "no turn-start refill on a resumed match";
    EXPECT_EQ(FirstOf(Team::Team2)->HP(), opponentHP);
    EXPECT_EQ(board->GetPawnOnMapPos(movedTile), FirstOf(Team::Team1));
    EXPECT_EQ(board->GetBoardMovableStateForTile(startTile), virel::BoardMovableState::Movable);
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();

    ASSERT_EQ(board->SnapShotCount(), 1) << "the saved undo list survives the resumed turn start";
    board->Undo();
    EXPECT_EQ(FirstOf(Team::Team1)->MapPos(), startTile);

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(events.back(), "Started Team2") << "the next real turn start";
    EXPECT_EQ(save->saveData()->currentTeam, Team::Team2) << "and it is stored";
}

TEST_F(Resume, AMatchSavedInTheOpponentsTurnResumesInIt) {
    PlayAndMove();
    ASSERT_TRUE(EndTurnAndWait());
    save->TakeMatchSnapshot();
    ASSERT_EQ(save->saveData()->currentTeam, Team::Team2);
    Reopen();
    EXPECT_EQ(events, (Events{"SceneLoaded resumed", "MatchStarted resumed", "Started Team2 (loading)"}));
    EXPECT_EQ(board->SnapShotCount(), 0) << "the opponent's turn has no undo";
}

TEST_F(Resume, ASaveTakenDuringTheWinsEndFlowEndsTheMatchAtOnce) {
    PlayAndMove();
    save->TakeMatchSnapshot();
    save->SetInMatchEndFlow(true);
    Reopen();
    EXPECT_EQ(events, (Events{"SceneLoaded resumed", "Concluded Team1", "OutroComplete"}));
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Concluded);
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
}

TEST_F(Resume, ASavedChallengeResumesOnlyForItsOwnKey) {
    AddSaveService();
    AddRunService();
    run->SetCurrentChallengeLevel(MakeChallenge("CH_A"));
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    EXPECT_EQ(events, (Events{"SceneLoaded new", "ChallengeIntroStarted"}));
    ASSERT_TRUE(StartMatch());
    PawnHandler* lu = FirstOf(Team::Team1);
    startTile = lu->MapPos();
    Run(board->MovePawnToTile(lu, movedTile, false));
    save->TakeMatchSnapshot();
    EXPECT_FALSE(save->InMatchSaveExists()) << "a challenge snapshot never marks a story save";
    EXPECT_EQ(save->saveData()->SavedChallengeKey, "CH_A");
    ASSERT_NE(save->GetChallengeUndo(), nullptr);
    EXPECT_EQ(save->GetChallengeUndo()->size(), 1u);

    Reopen();
    EXPECT_EQ(events, (Events{"SceneLoaded resumed", "MatchStarted resumed", "Started Team1 (loading)"}));
    ASSERT_EQ(TeamOf(Team::Team1).size(), 2u) << "the challenge pawns are matched, not made twice";
    EXPECT_EQ(FirstOf(Team::Team1)->MapPos(), movedTile);
    EXPECT_EQ(board->SnapShotCount(), 1);

    run->SetCurrentChallengeLevel(MakeChallenge("CH_B"));
    Reopen();
    EXPECT_EQ(events, (Events{"SceneLoaded new", "ChallengeIntroStarted"})) << "another challenge starts anew";
}

TEST_F(Resume, AChallengeWithoutAKeyIsNeverTakenForTheRecordsEmptyKey) {
    AddSaveService();
    AddRunService();
    run->SetCurrentChallengeLevel(MakeChallenge(""));
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    EXPECT_EQ(events, (Events{"SceneLoaded new", "ChallengeIntroStarted"}));
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(Resume, ASavedBoardThatCannotBeRestoredIsLoggedAndTheLevelStartsAnew) {
    AddSaveService();
    save->saveData()->InMatchSaveExists = true;
    BoardManager::PawnData stray;
    stray.CharacterType = CharacterTypes::Virel;
    stray.Team = Team::Team1;
    stray.HP = 3;
    stray.MapPos = {9, 2};
    save->saveData()->SnapShot.PawnData = {stray};
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    EXPECT_EQ(events, (Events{"SceneLoaded new", "IntroStarted"}));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "The saved match cannot be restored; the level starts anew"));
    EXPECT_TRUE(TeamOf(Team::Team1).empty());
    EXPECT_EQ(TeamOf(Team::Team2).size(), 2u);
    EXPECT_TRUE(save->InMatchSaveExists()) << "the record is kept; the next snapshot replaces it";
}

} // namespace
