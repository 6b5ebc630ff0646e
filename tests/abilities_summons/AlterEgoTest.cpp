// The alter ego: the summon on a free neighbouring tile, what it costs, the one
// alter ego rule, knock-outs on either side, undo and snapshots, refusals, and
// the computer player's view of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/AbilityComponents/AlterEgoAbility.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "tests/abilities_summons/SummonsFixture.h"

namespace {

using virel::AlterEgoAbility;
using virel::CharacterTypes;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

// Loads small boards through the fixture, has Charlie summon, and compares the ability's own view
// with what the teams, the board and the computer player's state report. Load must succeed before
// anything else is used, because it fills in the pawn and ability pointers and starts the journal
// of events. Most summons go through SummonOn, which takes the player's route of toggle, tile pick
// and wait; the refusal and computer player tests run ExecuteWithTarget directly instead. Undo and
// restore are judged by comparing Describe texts and by asking the ability which alter ego it
// knows.
class AlterEgo : public vtest::SummonsFixture {
protected:
    // Charlie alone in the corner (0, 0) unless a test says otherwise; one opponent far away.
    bool Load(engine::Json overrides = engine::Json::object()) {
        // These are defaults that update replaces one whole field at a time. Passing
        // OpponentStartTiles as (0, 1), for example, drops (7, 7) but keeps Charlie in the corner.
        engine::Json fields = {{"TeamCompositionOverride", {"Charlie"}},
                               {"PlayerStartTiles", {{0, 0}}},
                               {"OpponentStartTiles", {{7, 7}}},
                               {"OpponentTeams", {{{"Team", {"KidForest"}}}}}};
        fields.update(overrides);
        if (!LoadField(fields)) {
            return false;
        }
        charlie = FirstOf(Team::Team1);
        if (charlie == nullptr || charlie->CharacterType != CharacterTypes::Charlie ||
            !charlie->TryGetAbilityComponent(ability)) {
            return false;
        }
        // The listeners are added only after the layout has loaded, so pawns placed by the loading
        // leave no entries. All four write to one journal, which makes the order between different
        // events testable.
        virel::AbilityEvents::AlterEgoStarted.Add(this, [this](PawnHandler*, TilePos tile) {
            journal.push_back("started " + virel::ToText(tile));
        });
        virel::AbilityEvents::AlterEgoEnded.Add(this, [this](PawnHandler*) { journal.push_back("ended"); });
        virel::AbilityEvents::SummonedPawn.Add(this, [this](PawnHandler* pawn) {
            journal.push_back("summoned " + virel::ToString(pawn->CharacterType));
        });
        teams->OnPawnSpawnedDuringMatch.Add(this, [this](PawnHandler*) { journal.push_back("spawned"); });
        return true;
    }

    // The player's way: switch on, pick a highlighted tile, run to the end.
    bool SummonOn(TilePos tile) {
        if (!ability->TrySetToggle(true)) {
            return false;
        }
        // The pick comes after the toggle because switching on is what offers the highlighted
        // tiles. A refused toggle returns early, so no pick is made for an ability that is off.
        board->OnAbilityHighlightedTilePicked(tile);
        return Settle();
    }

    // Asks the teams and not the ability, so that tests can hold the two answers against each
    // other. The result is null while no alter ego stands.
    PawnHandler* AlterEgoPawn() const {
        return teams->GetCharacterWithTypeAndTeam(CharacterTypes::CharlieAlterEgo, Team::Team1);
    }

    PawnHandler* charlie = nullptr;
    AlterEgoAbility* ability = nullptr;
    std::vector<std::string> journal;
};

TEST_F(AlterEgo, TheSummonCostsAPointAndAHitPointAndPlacesAReadyAlterEgo) {
    ASSERT_TRUE(Load());
    ASSERT_EQ(charlie->HP(), 3);
    ASSERT_EQ(charlie->AP(), 2);
    std::vector<bool> toggleNotices;
    // The lambda refers to a local vector, so the listener is removed by its id as soon as the
    // toggle is done. That also keeps the summon's later switch-off out of the list.
    const engine::ListenerId heard =
        charlie->OnAbilityToggled.Add(this, [&](bool on) { toggleNotices.push_back(on); });
    ASSERT_TRUE(ability->TrySetToggle(true));
    charlie->OnAbilityToggled.Remove(heard);
    // The switch tells the pawn, and so does the player's tile offer that follows it.
    EXPECT_EQ(toggleNotices, (std::vector<bool>{true, true}));
    std::vector<TilePos> highlighted;
    for (virel::TileHandler* tile : board->GetHighlightedTiles()) {
        highlighted.push_back(tile->MapPos());
    }
    EXPECT_TRUE(SameTiles(highlighted, {{0, 1}, {1, 0}, {1, 1}})) << TilesText(highlighted);

    // Starts at normal speed and keeps the lowest value seen, with the wait's condition doubling
    // as the probe on each check. Had the summon never slowed time, it would still be 1.0 at the
    // end.
    float slowest = 1.0f;
    board->OnAbilityHighlightedTilePicked({1, 1});
    ASSERT_TRUE(RunUntil([&] {
        slowest = std::min(slowest, engine::Time::timeScale());
        return !board->MovementOnBoardInProgress();
    }));
    EXPECT_FLOAT_EQ(slowest, 0.4f) << "the summon runs at the summon speed";
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "and gives the speed back";

    PawnHandler* alterEgo = AlterEgoPawn();
    ASSERT_NE(alterEgo, nullptr);
    EXPECT_EQ(ability->CurrentAlterEgo(), alterEgo);
    EXPECT_EQ(alterEgo->MapPos(), (TilePos{1, 1}));
    EXPECT_EQ(PawnOn({1, 1}), alterEgo);
    // Tile (x, y) lies at world position (x, 0, y), so the second tile coordinate becomes the
    // world's z.
    EXPECT_EQ(alterEgo->transform()->position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(alterEgo->AP(), alterEgo->MaxAP()) << "ready to act at once";
    EXPECT_GT(alterEgo->AP(), 0);
    EXPECT_EQ(charlie->HP(), 2);
    EXPECT_EQ(charlie->AP(), 1);
    EXPECT_FALSE(ability->IsToggledOn());
    // Comparing the whole list fixes the order and also rejects a repeated event: the start comes
    // before the spawn, and the summon is announced only after the ability has ended.
    EXPECT_EQ(journal, (std::vector<std::string>{"started (1, 1)", "spawned", "ended", "summoned CharlieAlterEgo"}));
    // A summon adds exactly one undo record, so a single Undo takes back the pawn and its costs
    // together.
    EXPECT_EQ(board->SnapShotCount(), 1);
}

// One row of the table: the fields changed from the default layout and the tiles that must then be
// offered. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct TargetCase {
    const char* name;
    engine::Json overrides;
    std::vector<TilePos> expected;
};

class AlterEgoTargets : public AlterEgo, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(AlterEgoTargets, AreTheFreeNeighboursAndTheDiagonalsReachedThroughThem) {
    ASSERT_TRUE(Load(GetParam().overrides));
    // The vectors are compared element by element, so order counts too: x rises first, then y.
    // With Charlie on (3, 3) the list runs from (2, 2) to (4, 4) and skips (3, 3) itself.
    EXPECT_EQ(ability->GetTargets(charlie->MapPos()), GetParam().expected);
}

// In the corner, (1, 1) can be reached through (0, 1) or (1, 0), and one open way is enough. A
// pawn on (0, 1) leaves the way through (1, 0), while a wall on the west side of (1, 0) shuts that
// tile off but leaves the way through (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Layouts, AlterEgoTargets,
    ::testing::Values(TargetCase{"OpenCorner", engine::Json::object(), {{0, 1}, {1, 0}, {1, 1}}},
                      TargetCase{"PawnOnANeighbour", {{"OpponentStartTiles", {{0, 1}}}}, {{1, 0}, {1, 1}}},
                      TargetCase{"ObstacleOnANeighbour", {{"BlockedTiles", {{1, 0}}}}, {{0, 1}, {1, 1}}},
                      TargetCase{"ObstacleOnTheDiagonal", {{"BlockedTiles", {{1, 1}}}}, {{0, 1}, {1, 0}}},
                      TargetCase{"WallOnOneSide", {{"GuttersWest", {{1, 0}}}}, {{0, 1}, {1, 1}}},
                      TargetCase{"InTheOpen",
                                 {{"PlayerStartTiles", {{3, 3}}}},
                                 {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(AlterEgo, OneHitPointIsNotEnoughAndTwoAreLeftWithOne) {
    ASSERT_TRUE(Load());
    charlie->SetHP(1);
    EXPECT_FALSE(ability->CanToggleOn());
    EXPECT_FALSE(ability->TrySetToggle(true));
    EXPECT_EQ(ability->GetHintString(), std::optional<std::string>("Needs more than 1 HP to summon."));

    // Two is the smallest amount that passes: the summon takes one hit point and Charlie stays
    // standing with one.
    charlie->SetHP(2);
    EXPECT_EQ(ability->GetHintString(), std::nullopt);
    ASSERT_TRUE(SummonOn({1, 0}));
    EXPECT_EQ(charlie->HP(), 1);
    EXPECT_NE(AlterEgoPawn(), nullptr);
}

TEST_F(AlterEgo, OnlyOneAlterEgoAtATimeAndANewOneOnceItIsKnockedOut) {
    ASSERT_TRUE(Load());
    // With full points Charlie can still pay after the first summon, so the refusal below comes
    // from the standing alter ego and not from a lack of points.
    charlie->SetAPToFull(true);
    ASSERT_TRUE(SummonOn({0, 1}));
    PawnHandler* first = AlterEgoPawn();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(ability->CanToggleOn());
    EXPECT_EQ(ability->GetHintString(), std::optional<std::string>("Only one alter ego at a time."));

    ASSERT_TRUE(KnockOut(first));
    EXPECT_EQ(AlterEgoPawn(), nullptr);
    EXPECT_EQ(ability->CurrentAlterEgo(), nullptr);
    EXPECT_FALSE(ability->HasSpawned());
    EXPECT_TRUE(ability->CanToggleOn());
    // The 2 is the starting 3 less the summon's own cost; the knock-out takes nothing further.
    EXPECT_EQ(charlie->HP(), 2) << "the summoner is untouched";
}

TEST_F(AlterEgo, KnockingOutTheSummonerKnocksOutItsAlterEgo) {
    // Sun stands apart on (5, 0), so the team still has a pawn after Charlie and the alter ego are
    // both out.
    ASSERT_TRUE(Load({{"TeamCompositionOverride", {"Charlie", "Sun"}}, {"PlayerStartTiles", {{0, 0}, {5, 0}}}}));
    ASSERT_TRUE(SummonOn({1, 0}));
    // Held through a Ref because the pawn may be destroyed while the test waits. The condition
    // below accepts either end, a destroyed pawn or one that is only switched off.
    engine::Ref<PawnHandler> alterEgo(AlterEgoPawn());
    ASSERT_TRUE(alterEgo);
    ASSERT_TRUE(KnockOut(charlie));
    ASSERT_TRUE(RunUntil([&] { return !alterEgo || !alterEgo->gameObject()->activeSelf(); }));
    EXPECT_EQ(AlterEgoPawn(), nullptr);
    EXPECT_EQ(ability->CurrentAlterEgo(), nullptr);
    EXPECT_EQ(board->GetBoardMovableStateForTile({1, 0}), virel::BoardMovableState::Movable);
}

TEST_F(AlterEgo, UndoRemovesTheAlterEgoAndARecordHoldingItBringsItBack) {
    // The ball lies on the very tile picked for the summon, so undo has to give back the ball's
    // place as well as the points and the hit point.
    ASSERT_TRUE(Load({{"BallTiles", {{1, 1}}}}));
    const std::string before = Describe();
    ASSERT_TRUE(SummonOn({1, 1}));
    PawnHandler* alterEgo = AlterEgoPawn();
    ASSERT_NE(alterEgo, nullptr);
    ASSERT_TRUE(RunUntil([&] { return alterEgo->IsHoldingBall(); })) << "it takes the ball lying on its tile";
    Frames(2);
    // Taken while the alter ego stands and kept in a local, because the Undo that follows returns
    // to the board before the summon. Pushed back later as the newest record, it is the one the
    // second Undo lands on.
    const virel::BoardManager::SnapShotData withAlterEgo = board->CreateNewSnapShot();
    const std::string after = Describe();

    board->Undo();
    Frames(2);
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(AlterEgoPawn(), nullptr);
    EXPECT_EQ(ability->CurrentAlterEgo(), nullptr);
    EXPECT_TRUE(ability->CanToggleOn()) << "the points are back and no alter ego stands";

    // An undo onto a record that holds the alter ego makes it again, and the ability knows it.
    board->UndoSnapshots().push_back(withAlterEgo);
    board->Undo();
    ASSERT_TRUE(Settle());
    Frames(2);
    EXPECT_EQ(Describe(), after);
    PawnHandler* back = AlterEgoPawn();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ability->CurrentAlterEgo(), back);
    EXPECT_FALSE(ability->CanToggleOn());
    // The restored alter ego is a new pawn to the ability, so this shows that its knock-out is
    // followed as the first one's would be and frees the summon again.
    ASSERT_TRUE(KnockOut(back));
    EXPECT_TRUE(ability->CanToggleOn()) << "its knock-out is heard too";
}

TEST_F(AlterEgo, ARestoredMatchFindsItsAlterEgo) {
    ASSERT_TRUE(Load({{"TeamCompositionOverride", {"Charlie", "Sun"}}, {"PlayerStartTiles", {{0, 0}, {5, 0}}}}));
    // What a restore leaves: the alter ego made from the record, then the resumed match start.
    engine::Ref<PawnHandler> alterEgo(
        teams->CreatePawn(CharacterTypes::CharlieAlterEgo, {2, 2}, Team::Team1, 1, true, true));
    ASSERT_TRUE(alterEgo);
    EXPECT_EQ(ability->CurrentAlterEgo(), nullptr);
    // Creating the pawn does not tie it to the ability, as the null above shows. The match start
    // is the moment when the ability looks for an alter ego already on the board and takes it
    // over.
    virel::MatchManager::OnMatchStarted.Invoke(false);
    EXPECT_EQ(ability->CurrentAlterEgo(), alterEgo.get());
    EXPECT_FALSE(ability->CanToggleOn());

    ASSERT_TRUE(KnockOut(charlie));
    ASSERT_TRUE(RunUntil([&] { return !alterEgo || !alterEgo->gameObject()->activeSelf(); }));
    EXPECT_EQ(ability->CurrentAlterEgo(), nullptr);
}

TEST_F(AlterEgo, RefusedSummonsLeaveTheBoardAndThePointsAlone) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{0, 1}}}}));
    expectedErrors = {"AlterEgoAbility"};
    struct Case {
        const char* name;
        TilePos target;
        int ap;
        int hp;
    };
    // Each row breaks one condition only. With the opponent on (0, 1), tile (1, 0) is a legal
    // target, so the last two rows can fail only through the points or the hit points.
    const std::vector<Case> cases = {
        {"a tile holding a pawn", {0, 1}, 2, 3},
        {"a tile out of reach", {3, 3}, 2, 3},
        {"off the board", {-1, 0}, 2, 3},
        {"no action points", {1, 0}, 0, 3},
        {"one hit point", {1, 0}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set anew for every row, so the 0 points of one case cannot cause the
        // refusal in the next.
        charlie->SetAP(c.ap);
        charlie->SetHP(c.hp);
        Frames(1);
        const std::string before = Describe();
        const int snapshots = board->SnapShotCount();
        // Counted before each run, so the final comparison proves that this case logged something
        // and not an earlier one.
        const std::size_t errors = _log.errors().size();
        // Goes around the toggle and the tile offer, so the refusal has to come from the checks
        // made on execution.
        engine::Coroutine running = ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
        ASSERT_TRUE(Finish(running));
        EXPECT_EQ(Describe(), before);
        EXPECT_EQ(board->SnapShotCount(), snapshots);
        EXPECT_EQ(AlterEgoPawn(), nullptr);
        EXPECT_GT(_log.errors().size(), errors) << "a refusal says why";
    }
    charlie->SetAP(0);
    // Hit points go back to 3 so that the hint can only be about the missing action points.
    charlie->SetHP(3);
    EXPECT_FALSE(ability->TrySetToggle(true));
    EXPECT_EQ(ability->GetHintString(), std::optional<std::string>("Not enough action points."));
}

TEST_F(AlterEgo, TheComputerPlayerSeesTheSameTilesAndSummonsOncePerPlan) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{0, 1}}}}));
    virel::AIBoardState state;
    state.PopulateFromBoard();
    ASSERT_FALSE(state.PawnStates().empty());
    // The planning calls below pass 0 as the pawn's index, which is right only while Charlie is
    // first in the state's list.
    ASSERT_EQ(state.PawnStates()[0].PawnInstance, charlie);

    const std::vector<TilePos> planned = ability->GetTargets(state, 0);
    EXPECT_EQ(planned, ability->GetTargets(charlie->MapPos()));
    ASSERT_FALSE(planned.empty());

    const virel::AIBoardState next = ability->ProcessAIBoardState(state, planned.front(), 0);
    EXPECT_TRUE(next.AlterEgoCreated);
    EXPECT_FALSE(state.AlterEgoCreated) << "the planner's state is left as it was";
    // Equals holds although AlterEgoCreated differs between the two states, so it does not take
    // that flag into account.
    EXPECT_TRUE(next.Equals(state)) << "no pawn or ball is simulated";
    EXPECT_TRUE(ability->GetTargets(next, 0).empty()) << "one summon per plan";

    // The real summon on the planned tile gives what the plan expects: an alter ego, and no more targets.
    engine::Coroutine running = ability->StartCoroutine(ability->ExecuteWithTarget(planned.front()));
    ASSERT_TRUE(Finish(running));
    ASSERT_NE(AlterEgoPawn(), nullptr);
    EXPECT_EQ(AlterEgoPawn()->MapPos(), planned.front());
    // A state is a picture of the board at the time it was filled, so a new one is needed to see
    // the summoned pawn.
    virel::AIBoardState after;
    after.PopulateFromBoard();
    EXPECT_TRUE(ability->GetTargets(after, 0).empty()) << "a living alter ego stops the offer";

    ASSERT_TRUE(KnockOut(AlterEgoPawn()));
    // With the alter ego knocked out and a point still left from the starting 2, the single hit
    // point is what empties the list.
    charlie->SetHP(1);
    virel::AIBoardState weak;
    weak.PopulateFromBoard();
    EXPECT_TRUE(ability->GetTargets(weak, 0).empty()) << "at the stop threshold the computer keeps its hit point";
}

} // namespace
