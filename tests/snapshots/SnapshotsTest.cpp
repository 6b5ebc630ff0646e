// Board snapshots: undo of moves and their side effects, the stack's life
// across turns and throws, the level reset, the JSON form and its checks, and
// the rebuilding of pawns for records without live pawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/DamageTrap.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::BoardManager;
using virel::CharacterTypes;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using Snap = BoardManager::SnapShotData;

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(VIREL_TEST_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DumpJsonOf(const BoardManager::SnapShotData& snapshot) { return BoardManager::SnapShotToJson(snapshot); }

class Snapshots : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        // OpenField: the heroine on (3, 1), balls on (3, 3) and (4, 4), two opponents.
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}));
        heroine = FirstOf(Team::Team1);
        ASSERT_NE(heroine, nullptr);
        ASSERT_EQ(TeamOf(Team::Team2).size(), 2u);
        board->OnSnapShotCountChanged.Add(this, [this](int count) { journal.push_back("count " + std::to_string(count)); });
        board->OnUndo.Add(this, [this] { journal.push_back("undo"); });
        board->OnSnapShotApplied.Add(this, [this] { journal.push_back("applied"); });
    }

    void Run(engine::Routine routine) {
        engine::Coroutine running = board->StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !running.IsRunning() && !board->MovementOnBoardInProgress(); }, 1200));
    }

    // Everything a snapshot must put back, as text so a mismatch shows where.
    std::string Describe() const {
        std::ostringstream out;
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            const glm::vec3 position = pawn->transform()->position();
            out << "pawn " << static_cast<int>(pawn->CharacterType) << " team " << static_cast<int>(pawn->PawnTeam)
                << " hp " << pawn->HP() << "/" << pawn->MaxHP() << " ap " << pawn->AP() << " lvl " << pawn->Level()
                << " ball " << pawn->IsHoldingBall() << " at " << virel::ToText(pawn->MapPos()) << " world ("
                << position.x << ", " << position.z << ") buffs " << pawn->GetBuffFlags() << "\n";
        }
        for (TilePos tile : board->GetTilesWithStaticBalls().ToList()) {
            out << "ball " << virel::ToText(tile) << "\n";
        }
        for (const auto& tile : board->ActivatableTiles()) {
            if (tile) {
                out << "acting tile " << virel::ToText(tile->MapPos()) << "\n";
            }
        }
        out << "marker " << virel::ToText(board->KoedVirelMapPos()) << " block " << virel::ToText(board->SpawnedBlockMapPos)
            << " pillar " << virel::ToText(board->DamagePillarMapPos) << " tree " << virel::ToText(board->TreeMapPos())
            << "\n";
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                out << static_cast<int>(board->GetBoardMovableStateForTile({x, y}));
            }
        }
        return out.str();
    }

    PawnHandler* heroine = nullptr;
    std::vector<std::string> journal;
};

TEST_F(Snapshots, MoveUndoAndMoveAgainRestoreEveryPawnTheBallsAndTheSpecialTiles) {
    virel::DamageTrap* trap = board->AddDamageTrapToBoard({5, 5});
    ASSERT_NE(trap, nullptr);
    PawnHandler* opponent = FirstOf(Team::Team2);
    const std::string before = Describe();

    // The move picks the ball up; afterwards the trap goes and an opponent loses a point.
    auto play = [&] {
        Run(board->MovePawnToTile(heroine, {3, 3}, false));
        ASSERT_TRUE(heroine->IsHoldingBall());
        for (const auto& tile : board->ActivatableTiles()) {
            if (tile && tile->MapPos() == TilePos{5, 5}) {
                board->RemoveActivatableTileFromBoard(tile.get(), 0.0f);
                break;
            }
        }
        opponent->SetHP(opponent->HP() - 1);
        Frames(2);
    };
    play();
    const std::string after = Describe();
    ASSERT_NE(after, before);
    ASSERT_EQ(board->SnapShotCount(), 1);

    journal.clear();
    board->Undo();
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(journal, (std::vector<std::string>{"count 0", "applied", "undo"}));
    EXPECT_EQ(board->SnapShotCount(), 0);

    Frames(2);
    play();
    EXPECT_EQ(Describe(), after);
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(Snapshots, UndoWithAnEmptyStackDoesNothing) {
    const std::string before = Describe();
    board->Undo();
    EXPECT_EQ(Describe(), before);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Snapshots, AThrowAndATurnStartEmptyTheStack) {
    Run(board->MovePawnToTile(heroine, {3, 3}, false));
    board->PushNewUndoSnapShot();
    ASSERT_EQ(board->SnapShotCount(), 2);
    engine::Coroutine throwing = board->StartCoroutine(board->ThrowBall(virel::ThrowAimData(heroine, 0.0f, 0.5f, nullptr)));
    EXPECT_EQ(board->SnapShotCount(), 0) << "emptied as the throw starts";
    RunUntil([&] { return !throwing.IsRunning() && !board->MovementOnBoardInProgress(); }, 1200);

    board->PushNewUndoSnapShot();
    ASSERT_EQ(board->SnapShotCount(), 1);
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(board->SnapShotCount(), 0);
    board->PushNewUndoSnapShot();
    EXPECT_EQ(board->SnapShotCount(), 0) << "no undo snapshots during the opponent's turn";
}

TEST_F(Snapshots, ResetLevelReturnsToTheMatchStartAndEmptiesTheStack) {
    const std::string start = Describe();
    Run(board->MovePawnToTile(heroine, {3, 3}, false));
    Run(board->MovePawnToTile(heroine, {2, 4}, false));
    ASSERT_EQ(board->SnapShotCount(), 2);
    board->ResetLevel();
    EXPECT_EQ(Describe(), start);
    EXPECT_EQ(board->SnapShotCount(), 0);
}

TEST_F(Snapshots, InfiniteAndLockedPointsAreRecordedAsTheirEffectiveValue) {
    heroine->SetInfiniteAP(true);
    Snap infinite = board->CreateNewSnapShot();
    EXPECT_EQ(infinite.PawnData[0].AP, PawnHandler::kInfiniteAP);
    heroine->SetInfiniteAP(false);
    heroine->SetTurnsBeforeUnlock(1);
    Snap locked = board->CreateNewSnapShot();
    EXPECT_EQ(locked.PawnData[0].AP, 0);
    heroine->SetTurnsBeforeUnlock(0);
    ASSERT_TRUE(board->ApplySnapShot(infinite));
    EXPECT_EQ(heroine->AP(), PawnHandler::kInfiniteAP);
}

TEST_F(Snapshots, TheMatchResetPutsTheBoardBackToItsLevelStart) {
    const std::string start = Describe();
    Run(board->MovePawnToTile(heroine, {3, 3}, false));
    ASSERT_NE(Describe(), start);
    events.clear();
    match->ResetMatch();
    ASSERT_TRUE(RunUntil([this] { return !events.empty() && events.front() == "Reset"; }));
    EXPECT_EQ(Describe(), start);
}

TEST_F(Snapshots, ResettingRemovesAMarkerLaterThanTheStartAndFreesOrKeepsItsTile) {
    struct Case {
        TilePos tile;
        virel::BoardMovableState after;
    };
    // (6, 3) is empty; the heroine stands on (3, 1) again after the reset.
    for (const Case& c : {Case{{6, 3}, virel::BoardMovableState::Movable},
                          Case{{3, 1}, virel::BoardMovableState::DynamicBlocked}}) {
        board->AddKoedVirelToBoard(c.tile, false);
        ASSERT_EQ(board->KoedVirelMapPos(), c.tile);
        board->ResetLevel();
        EXPECT_EQ(board->KoedVirelMapPos(), BoardManager::InvalidMapPos);
        EXPECT_EQ(board->GetKoedVirelInstance(), nullptr);
        EXPECT_EQ(board->GetBoardMovableStateForTile(c.tile), c.after) << virel::ToText(c.tile);
        EXPECT_EQ(board->CreateNewSnapShot().KoedVirelTile, BoardManager::InvalidMapPos);
    }
}

TEST_F(Snapshots, ActivatingAnAbilityPushesASnapshotThatGivesItsPointsBack) {
    virel::AbilityComposition* composition = heroine->GetAbilityComposition();
    ASSERT_NE(composition, nullptr);
    auto* ability = composition->gameObject()->AddComponent<virel::ActivatableAbilityComponent>();
    ability->Init(heroine);
    const int ap = heroine->AP();
    ASSERT_TRUE(ability->TryActivate());
    EXPECT_EQ(board->SnapShotCount(), 1);
    EXPECT_EQ(heroine->AP(), ap - 1);
    EXPECT_FALSE(ability->TryActivate()) << "already activated";
    EXPECT_EQ(board->SnapShotCount(), 1) << "a refused activation takes no snapshot";
    Frames(2);
    board->Undo();
    EXPECT_EQ(heroine->AP(), ap);
}

// ---- Pawn rebuilding --------------------------------------------------------------------------------

TEST_F(Snapshots, AnEntryWhosePawnIsGoneIsRebuiltEvenWhenItIsNotTheFirst) {
    const Snap snapshot = board->CreateNewSnapShot();
    const std::string before = Describe();
    ASSERT_EQ(snapshot.PawnData.size(), 3u);
    PawnHandler* last = TeamOf(Team::Team2).back();
    const TilePos lastTile = last->MapPos();
    teams->DestroyPawn(last);
    Frames(1);
    ASSERT_EQ(teams->GetAllActivePawnCount(), 2);

    ASSERT_TRUE(board->ApplySnapShot(snapshot));
    ASSERT_EQ(teams->GetAllActivePawnCount(), 3);
    PawnHandler* rebuilt = board->GetPawnOnMapPos(lastTile);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->CharacterType, snapshot.PawnData[2].CharacterType);
    EXPECT_EQ(rebuilt->HP(), snapshot.PawnData[2].HP);
    EXPECT_EQ(TeamOf(Team::Team1).front(), heroine) << "live pawns are kept";
    EXPECT_EQ(Describe(), before);
}

TEST_F(Snapshots, ARecordReadBackMatchesPawnsByTypeInTeamOrderAndDestroysTheRest) {
    const std::vector<PawnHandler*> opponents = TeamOf(Team::Team2);
    const std::string before = Describe();
    const std::string json = BoardManager::SnapShotToJson(board->CreateNewSnapShot());
    Run(board->MovePawnToTile(heroine, {3, 3}, false));
    PawnHandler* extra = teams->CreatePawn(CharacterTypes::Decoy, {0, 6}, Team::Team1, 1, true, false);
    ASSERT_NE(extra, nullptr);

    Snap read;
    ASSERT_TRUE(BoardManager::SnapShotFromJson(json, read));
    ASSERT_TRUE(board->ApplySnapShot(read));
    Frames(1);
    EXPECT_EQ(TeamOf(Team::Team1), std::vector<PawnHandler*>{heroine});
    EXPECT_EQ(TeamOf(Team::Team2), opponents) << "the same objects, in the same order";
    EXPECT_EQ(Describe(), before);
}

TEST_F(Snapshots, TheHandOverSwapsOneCharacterTypeAndIsUsedOnce) {
    AddSaveService();
    board->SaveTransSceneSnapshot();
    ASSERT_FALSE(save->TransSceneSnapShot().empty());
    const TilePos tile = heroine->MapPos();
    const int hp = heroine->HP();
    board->LoadTransSceneSnapshot(CharacterTypes::Virel, CharacterTypes::VirelWithCrystalJacket);
    Frames(1);
    PawnHandler* swapped = board->GetPawnOnMapPos(tile);
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->CharacterType, CharacterTypes::VirelWithCrystalJacket);
    EXPECT_EQ(swapped->HP(), hp);
    EXPECT_EQ(teams->GetAllActivePawnCount(), 3);
    EXPECT_TRUE(save->TransSceneSnapShot().empty());

    // The old pawn left the tile after the new one stood on it: the tile stays the new pawn's.
    EXPECT_EQ(board->GetBoardMovableStateForTile(tile), virel::BoardMovableState::DynamicBlocked);
    EXPECT_NE(virel::Pathfinding::Data.GetPawnPositions(Team::Team1) & (std::uint64_t{1} << (tile.y * 8 + tile.x)), 0u);
    for (TilePos movable : board->GetAllMovableTiles().ToList()) {
        EXPECT_NE(movable, tile);
    }
    PawnHandler* opponent = FirstOf(Team::Team2);
    int distance = 0;
    EXPECT_FALSE(virel::Pathfinding::TryCalculateDistance(opponent->MapPos(), tile, Team::Team2, distance, false))
        << "nobody can walk onto it";
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(Snapshots, ApplyingASnapshotRepairsPawnTilesAndMasksThatDriftedAndSaysSo) {
    const Snap snapshot = board->CreateNewSnapShot();
    const TilePos tile = heroine->MapPos();
    virel::Pathfinding::Data._team1PawnPositions = 0;
    virel::Pathfinding::Data._team2PawnPositions |= std::uint64_t{1} << 63;
    ASSERT_TRUE(board->ApplySnapShot(snapshot));
    EXPECT_NE(virel::Pathfinding::Data.GetPawnPositions(Team::Team1) & (std::uint64_t{1} << (tile.y * 8 + tile.x)), 0u);
    EXPECT_EQ(virel::Pathfinding::Data.GetPawnPositions(Team::Team2) & (std::uint64_t{1} << 63), 0u);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "path-search pawn masks"));
    _log.Clear();
    ASSERT_TRUE(board->ApplySnapShot(snapshot));
    EXPECT_TRUE(_log.errors().empty()) << "a sound board needs no repair";
}

// ---- JSON form --------------------------------------------------------------------------------------

TEST_F(Snapshots, TheJsonFormMatchesTheFixtureAndRoundTripsByteForByte) {
    const std::string fixture = ReadFixture("board_snapshot.json");
    ASSERT_FALSE(fixture.empty());
    Snap read;
    ASSERT_TRUE(BoardManager::SnapShotFromJson(fixture, read));
    EXPECT_EQ(BoardManager::SnapShotToJson(read), fixture);
    ASSERT_EQ(read.PawnData.size(), 2u);
    EXPECT_FALSE(read.PawnData[0].PawnInstance) << "a reader never resolves pawns";
    EXPECT_EQ(read.PawnData[0].AP, PawnHandler::kInfiniteAP);
    EXPECT_EQ(read.StaticBallPos.size(), 2u);
    EXPECT_EQ(read.AIRandomState.s3, -2147483647 - 1);

    const std::string live = BoardManager::SnapShotToJson(board->CreateNewSnapShot());
    const engine::Json parsed = engine::Json::parse(live);
    std::vector<std::string> names;
    for (const auto& member : parsed.items()) {
        names.push_back(member.key());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PawnData", "StaticBallPos", "HealingTilePos", "DamageTrapPos",
                                               "ChristmasPresentPos", "SlowTrapPos", "CurrentTeam", "KoedVirelTile",
                                               "SpawnedBlockTile", "DamagePillarTile", "TreeTile", "AIRandomState"}));
    EXPECT_EQ(parsed["PawnData"][0]["PawnInstance"]["instanceID"], heroine->GetInstanceID());
    Snap again;
    ASSERT_TRUE(BoardManager::SnapShotFromJson(live, again));
    EXPECT_EQ(BoardManager::SnapShotToJson(again), live);
}

TEST_F(Snapshots, MalformedRecordsAreRefusedWholeWithoutTouchingTheBoard) {
    const std::string fixture = ReadFixture("board_snapshot.json");
    const engine::Json base = engine::Json::parse(fixture);
    struct Case {
        const char* name;
        std::function<void(engine::Json&)> mutate;
    };
    const std::vector<Case> cases = {
        {"pawn tile 8", [](engine::Json& j) { j["PawnData"][1]["MapPos"]["x"] = 8; }},
        {"ball tile 8", [](engine::Json& j) { j["StaticBallPos"][0]["y"] = 8; }},
        {"trap tile -1", [](engine::Json& j) { j["DamageTrapPos"][0]["x"] = -1; }},
        {"marker half off", [](engine::Json& j) { j["TreeTile"]["x"] = 3; }},
        {"unknown character type", [](engine::Json& j) { j["PawnData"][0]["CharacterType"] = 9999; }},
        {"no character type", [](engine::Json& j) { j["PawnData"][0]["CharacterType"] = -1; }},
        {"unknown team", [](engine::Json& j) { j["PawnData"][1]["Team"] = 2; }},
        {"unknown current team", [](engine::Json& j) { j["CurrentTeam"] = 7; }},
        {"negative hit points", [](engine::Json& j) { j["PawnData"][0]["HP"] = -1; }},
        {"hit points over the maximum", [](engine::Json& j) { j["PawnData"][0]["HP"] = 5; }},
        {"negative action points", [](engine::Json& j) { j["PawnData"][0]["AP"] = -3; }},
        {"unknown buff bits", [](engine::Json& j) { j["PawnData"][0]["ActiveBuffsFlag"] = 256; }},
        {"two pawns on a tile", [](engine::Json& j) { j["PawnData"][1]["MapPos"] = {{"x", 3}, {"y", 1}}; }},
        {"missing pawn list", [](engine::Json& j) { j.erase("PawnData"); }},
        {"pawn entry without its pawn", [](engine::Json& j) { j["PawnData"][0].erase("PawnInstance"); }},
        {"pawn entry without a tile", [](engine::Json& j) { j["PawnData"][1].erase("MapPos"); }},
        {"text for a number", [](engine::Json& j) { j["PawnData"][0]["HP"] = "3"; }},
        {"number beyond 32 bits", [](engine::Json& j) { j["AIRandomState"]["s0"] = 4294967296LL; }},
        {"missing random state", [](engine::Json& j) { j.erase("AIRandomState"); }},
        {"too many balls", [](engine::Json& j) {
             for (int i = 0; i < 70; ++i) j["StaticBallPos"].push_back({{"x", 1}, {"y", 1}});
         }},
    };
    const std::string board0 = Describe();
    Snap untouched;
    untouched.TreeTile = {1, 1};
    for (const Case& c : cases) {
        engine::Json broken = base;
        c.mutate(broken);
        Snap out = untouched;
        const size_t errorsBefore = _log.errors().size();
        EXPECT_FALSE(BoardManager::SnapShotFromJson(broken.dump(), out)) << c.name;
        EXPECT_EQ(out.TreeTile, (TilePos{1, 1})) << c.name << ": the output is left alone";
        EXPECT_EQ(_log.errors().size(), errorsBefore + 1) << c.name;
    }
    Snap out;
    EXPECT_FALSE(BoardManager::SnapShotFromJson(fixture.substr(0, fixture.size() / 2), out)) << "truncated";
    EXPECT_FALSE(BoardManager::SnapShotFromJson("", out)) << "empty";

    // The same checks guard records that never went through JSON.
    const Snap live = board->CreateNewSnapShot();
    const std::vector<std::function<void(Snap&)>> liveCases = {
        [](Snap& s) { s.PawnData[1].MapPos = {8, 0}; },
        [](Snap& s) { s.PawnData[2].CharacterType = static_cast<CharacterTypes>(9999); },
        [](Snap& s) { s.PawnData[0].HP = -2; },
        [](Snap& s) { s.StaticBallPos.push_back({0, 8}); },
        [](Snap& s) { s.KoedVirelTile = {8, 8}; },
        [](Snap& s) { s.PawnData[0].Team = static_cast<Team>(3); },
    };
    Run(board->MovePawnToTile(heroine, {2, 2}, false));
    const std::string moved = Describe();
    for (std::size_t i = 0; i < liveCases.size(); ++i) {
        Snap broken = live;
        liveCases[i](broken);
        journal.clear();
        EXPECT_FALSE(board->ApplySnapShot(broken)) << i;
        EXPECT_EQ(Describe(), moved) << i;
        EXPECT_TRUE(journal.empty()) << i;
    }
    EXPECT_NE(moved, board0);
}

class SnapshotsOnPillars : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        // StonePillars: pillars on (2, 2), (5, 2), (2, 5), (5, 5), (0, 4) and (7, 3).
        AddSaveService();
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "StonePillars"}, {"SkipLoadoutPhase", true}}));
        ASSERT_FALSE(TeamOf(Team::Team2).empty());
    }
};

TEST_F(SnapshotsOnPillars, RecordsThatCannotStandOnThisBoardAreRefusedWhole) {
    const Snap live = board->CreateNewSnapShot();
    ASSERT_TRUE(board->ValidateSnapShotOnBoard(live).empty()) << board->ValidateSnapShotOnBoard(live);
    auto firstOf = [](Snap& s, Team team) -> BoardManager::PawnData& {
        return *std::find_if(s.PawnData.begin(), s.PawnData.end(), [team](const auto& p) { return p.Team == team; });
    };
    struct Case {
        const char* name;
        std::function<void(Snap&)> mutate;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"a pawn on a pillar", [&](Snap& s) { firstOf(s, Team::Team1).MapPos = {2, 2}; }, "pillar"},
        {"a ball on a pillar", [](Snap& s) { s.StaticBallPos.push_back({5, 5}); }, "a ball on tile (5, 5)"},
        {"a healing tile on a pillar", [](Snap& s) { s.HealingTilePos.push_back({0, 4}); }, "a healing tile"},
        {"a slow trap on a pillar", [](Snap& s) { s.SlowTrapPos.push_back({7, 3}); }, "a slow trap"},
        {"a present on a pillar", [](Snap& s) { s.ChristmasPresentPos.push_back({2, 5}); }, "a present"},
        {"a damage trap on a pillar", [](Snap& s) { s.DamageTrapPos.push_back({5, 2}); }, "a damage trap"},
        {"hit points above a maximum of 0",
         [&](Snap& s) {
             firstOf(s, Team::Team2).MaxHP = 0;
             firstOf(s, Team::Team2).HP = 1;
         },
         "above the maximum"},
        {"a knocked-out pawn standing", [&](Snap& s) { firstOf(s, Team::Team2).HP = 0; }, "knocked-out pawn"},
        {"no opponents",
         [](Snap& s) { std::erase_if(s.PawnData, [](const auto& p) { return p.Team == Team::Team2; }); },
         "no opponent"},
        {"the heroine's marker while she stands", [](Snap& s) { s.KoedVirelTile = {0, 0}; }, "while the heroine stands"},
    };
    const std::string before = DumpJsonOf(board->CreateNewSnapShot());
    for (const Case& c : cases) {
        Snap broken = live;
        c.mutate(broken);
        const std::string fault = board->ValidateSnapShotOnBoard(broken);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
        const std::size_t errorsBefore = _log.errors().size();
        EXPECT_FALSE(board->ApplySnapShot(broken)) << c.name;
        EXPECT_EQ(_log.errors().size(), errorsBefore + 1) << c.name;
        EXPECT_EQ(DumpJsonOf(board->CreateNewSnapShot()), before) << c.name << ": the board is left as it was";

        // Saved undo records meet the same checks.
        const int undoBefore = board->SnapShotCount();
        save->saveData()->UndoData_challenge = BoardManager::SnapShotList{broken};
        board->LoadUndoSnapshotsFromSave_Challenge();
        EXPECT_EQ(board->SnapShotCount(), undoBefore) << c.name;
    }
    EXPECT_TRUE(board->ApplySnapShot(live)) << "the record as taken still applies";
}

} // namespace
