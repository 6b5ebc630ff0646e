// Plant tree: the plantable tiles, the tree as an obstacle, tethers to the
// team-mates beside it, the pulse that hands out action points at the next
// turn start, undo, reset and restore through the board's snapshots, refusals,
// and the computer player's planting on priority tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/PlantTreeAbility.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/AbilityComponents/TreeVFX.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "tests/abilities_summons/SummonsFixture.h"

namespace {

using virel::BoardMovableState;
using virel::PawnHandler;
using virel::PlantTreeAbility;
using virel::Team;
using virel::TilePos;

// Plants trees on small boards and checks that the ability, the board's tile states, the
// pathfinding mask and the tethers agree at every stage. Load places the pawns and gives the
// planter its ability, PlantOn takes the player's route through toggle and tile pick, and Tethered
// lists who is linked to the tree. A planted tree stays through the opponent's turn and is spent
// when its owner's next turn starts, unless undo, reset or a knock-out removes it first. Bit finds
// a tile's place in the mask, row by row: (4, 3) is bit 3 * 8 + 4 = 28. A last fixture tests the
// tether effect alone.
std::uint64_t Bit(TilePos tile) { return std::uint64_t{1} << (tile.y * 8 + tile.x); }

class PlantTree : public vtest::SummonsFixture {
protected:
    // The planter on (3, 3) and a team-mate on (5, 3); one opponent far away.
    bool Load(engine::Json overrides = engine::Json::object()) {
        engine::Json fields = {{"TeamCompositionOverride", {"Sun", "Zor"}},
                               {"PlayerStartTiles", {{3, 3}, {5, 3}}},
                               {"OpponentStartTiles", {{7, 7}}},
                               {"OpponentTeams", {{{"Team", {"KidForest"}}}}}};
        fields.update(overrides);
        if (!LoadField(fields)) {
            return false;
        }
        // Pawns are looked up by tile, so a layout that moves the second start tile leaves mate
        // null. Only the planter is required, and tests that use mate must keep a pawn on (5, 3).
        planter = PawnOn({3, 3});
        mate = PawnOn({5, 3});
        if (planter == nullptr) {
            return false;
        }
        // The ability has to be set before the component is fetched, since this is what gives the
        // pawn plant tree.
        planter->SetAbility(virel::AbilityTypes::PlantTree);
        return planter->TryGetAbilityComponent(ability);
    }

    bool PlantOn(TilePos tile) {
        if (!ability->TrySetToggle(true)) {
            return false;
        }
        board->OnAbilityHighlightedTilePicked(tile);
        return Settle();
    }

    // Starts the board's own move directly, without a player's pick, and waits for its end, so the
    // tethers can be checked right after it returns.
    bool Move(PawnHandler* pawn, TilePos tile) {
        engine::Coroutine moving = board->StartCoroutine(board->MovePawnToTile(pawn, tile, false));
        return Finish(moving);
    }

    // Keeps the order of ActiveTethers, and the tests compare it as it stands, planter before
    // mate. It reads only the player's ability, so a tree planted by an opponent adds nothing
    // here.
    std::vector<PawnHandler*> Tethered() const {
        std::vector<PawnHandler*> pawns;
        for (const PlantTreeAbility::Tether& tether : ability->ActiveTethers()) {
            pawns.push_back(tether.first.get());
        }
        return pawns;
    }

    PawnHandler* planter = nullptr;
    PawnHandler* mate = nullptr;
    PlantTreeAbility* ability = nullptr;
};

TEST_F(PlantTree, OffersTheFreeTilesOfTheSquareAroundThePlanter) {
    // Of the nine tiles around and including (3, 3), five drop out: the planter's own, the mate's
    // (2, 2), the ball's (4, 4), the obstacle's (4, 2) and, with the trap added below, (3, 4).
    // Four remain.
    ASSERT_TRUE(Load({{"PlayerStartTiles", {{3, 3}, {2, 2}}}, {"BallTiles", {{4, 4}}}, {"BlockedTiles", {{4, 2}}}}));
    ASSERT_NE(board->AddDamageTrapToBoard({3, 4}), nullptr);
    EXPECT_EQ(ability->GetTargets(planter->MapPos()),
              (std::vector<TilePos>{{2, 3}, {2, 4}, {3, 2}, {4, 3}}))
        << "no pawn, resting ball, acting tile or obstacle, and never the planter's own tile";

    ASSERT_TRUE(PlantOn({4, 3}));
    EXPECT_EQ(ability->GetTargets(planter->MapPos()), (std::vector<TilePos>{{2, 3}, {2, 4}, {3, 2}}))
        << "nor the tree's tile";
    // Here (0, 0) itself is offered, because the planter does not stand there: the centre of the
    // square is left out only when it is taken. The full square would also cover x or y = -1,
    // which leaves four tiles.
    EXPECT_EQ(ability->GetTargets(TilePos{0, 0}), (std::vector<TilePos>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}))
        << "the square is cut at the board's edge";
}

TEST_F(PlantTree, TheTreeIsAnObstacleAndTethersTheTeamMatesBesideIt) {
    // A third team-mate stands on (4, 4), but a wall runs between it and the tree's tile.
    ASSERT_TRUE(Load({{"TeamCompositionOverride", {"Sun", "Zor", "Nila"}},
                      {"PlayerStartTiles", {{3, 3}, {5, 3}, {4, 4}}},
                      {"OpponentStartTiles", {{4, 2}}},
                      {"GuttersSouth", {{4, 4}}}}));
    const int ap = planter->AP();
    ASSERT_TRUE(PlantOn({4, 3}));

    EXPECT_EQ(planter->AP(), ap - 1);
    EXPECT_EQ(board->TreeMapPos(), (TilePos{4, 3}));
    EXPECT_EQ(ability->TreeMapPos(), (TilePos{4, 3}));
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 3}), BoardMovableState::StaticBlocked);
    // Pathfinding keeps its own mask beside the board's tile states, so planting has to update
    // both. If only one changed, paths would disagree with the board about the tree.
    EXPECT_NE(virel::Pathfinding::Data.BlockedTilesMask & Bit({4, 3}), 0u);
    ASSERT_NE(ability->TreeInstance(), nullptr);
    EXPECT_TRUE(ability->TreeInstance()->activeSelf());
    EXPECT_EQ(ability->TreeInstance()->transform()->position(), glm::vec3(4.0f, 0.0f, 3.0f));
    EXPECT_FALSE(board->IsDirectionTraversable({3, 3}, {1, 0})) << "nobody walks through the tree";

    EXPECT_EQ(Tethered(), (std::vector<PawnHandler*>{planter, mate})) << "the opponent and the walled mate are not";
    for (const PlantTreeAbility::Tether& tether : ability->ActiveTethers()) {
        ASSERT_TRUE(tether.second);
        auto* vfx = tether.second->GetComponent<virel::TetherVFX>();
        ASSERT_NE(vfx, nullptr);
        // Each tether runs from the tree to the pawn, and the pawn stored beside it must be the
        // one at its far end.
        EXPECT_EQ(vfx->From(), ability->TreeInstance());
        EXPECT_EQ(vfx->To(), tether.first->gameObject());
    }

    // At (6, 3) the mate is two tiles from the tree, at (5, 3) only one. The tethers follow moves
    // made after planting and are not fixed at that time.
    ASSERT_TRUE(Move(mate, {6, 3}));
    EXPECT_EQ(Tethered(), (std::vector<PawnHandler*>{planter})) << "walking away drops the tether";
    ASSERT_TRUE(Move(mate, {5, 3}));
    EXPECT_EQ(Tethered(), (std::vector<PawnHandler*>{planter, mate})) << "stepping next to it makes one";
}

TEST_F(PlantTree, TheNextTurnStartPulsesGivesThePointsAndFreesTheTile) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(PlantOn({4, 3}));
    ASSERT_EQ(Tethered().size(), 2u);
    virel::TreeVFX* tree = ability->TreeInstance()->GetComponent<virel::TreeVFX>();
    ASSERT_NE(tree, nullptr);

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(board->TreeMapPos(), (TilePos{4, 3})) << "the opponent's turn leaves it standing";
    // The tree is spent at the start of its owner's turn, so the opponent's turn has to be ended
    // as well before anything happens.
    match->EndTurn(Team::Team2);
    // Both flags stay true once set, because the pulse is over again by the time the wait ends and
    // a single look afterwards would miss it.
    bool pulsing = false;
    bool bothBuffed = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            pulsing = pulsing || tree->WaitingForPulse();
            bothBuffed = bothBuffed || (planter->AP() == planter->MaxAP() + 1 && mate->AP() == mate->MaxAP() + 1);
            // Waits for all four conditions, since the team can already be active while the turn
            // change, the pulse or a movement is still going on.
            return match->CurrentActiveTeam() == Team::Team1 && !match->IsTurnChangeInProgress &&
                   !ability->TreeShown() && !board->MovementOnBoardInProgress();
        },
        900));
    EXPECT_TRUE(pulsing) << "the pulse plays through the tree's animator";
    EXPECT_FALSE(tree->WaitingForPulse());
    EXPECT_TRUE(bothBuffed);
    // One above the usual maximum: the tree's point comes on top of a full set and is not cut off
    // at MaxAP.
    EXPECT_EQ(planter->AP(), planter->MaxAP() + 1);
    EXPECT_EQ(mate->AP(), mate->MaxAP() + 1);
    EXPECT_EQ(board->TreeMapPos(), virel::BoardManager::InvalidMapPos);
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 3}), BoardMovableState::Movable);
    EXPECT_EQ(virel::Pathfinding::Data.BlockedTilesMask & Bit({4, 3}), 0u);
    EXPECT_TRUE(ability->ActiveTethers().empty());
    // The tree object is switched off and kept, so TreeInstance stays usable after the tree is
    // spent. TreeShown or TreeMapPos tells whether one is standing.
    EXPECT_FALSE(ability->TreeInstance()->activeSelf());
}

TEST_F(PlantTree, APulseWithoutAnAnimatorEndsAtOnce) {
    // The shipped tree without its animator: the expend must not wait for an event that never comes.
    engine::Json tree = engine::Templates::Find("vfx/PlantTree_Tree")->description;
    // Changes a copy of the description, so the shipped template stays whole for other tests. It
    // counts on the animator being the first component listed; the null check further down fails
    // if that order changes.
    tree["components"].erase(0);
    engine::Templates::Register("test/TreeWithoutAnimator", tree);
    ASSERT_TRUE(Load());
    engine::GameObject* object = engine::Templates::Instantiate("test/TreeWithoutAnimator", glm::vec3(0.0f),
                                                                glm::quat(1, 0, 0, 0));
    auto* vfx = object->GetComponent<virel::TreeVFX>();
    ASSERT_NE(vfx, nullptr);
    ASSERT_EQ(object->GetComponent<engine::Animator>(), nullptr);
    vfx->PulseWave();
    // No frame runs between the two calls, so the wait has to be over by the time PulseWave
    // returns.
    EXPECT_FALSE(vfx->WaitingForPulse());
}

TEST_F(PlantTree, UndoTakesTheTreeAwayAndARecordWithItPlantsItAgainForFree) {
    ASSERT_TRUE(Load());
    const std::string before = Describe();
    ASSERT_TRUE(PlantOn({4, 3}));
    // Records the board with its tree before Undo removes it. The record is pushed back later, so
    // that a second Undo has a planted board to return to.
    const virel::BoardManager::SnapShotData withTree = board->CreateNewSnapShot();
    ASSERT_EQ(withTree.TreeTile, (TilePos{4, 3}));
    const std::string after = Describe();

    board->Undo();
    Frames(1);
    EXPECT_EQ(Describe(), before);
    EXPECT_FALSE(ability->TreeShown());
    EXPECT_FALSE(ability->TreeInstance()->activeSelf());
    EXPECT_TRUE(ability->ActiveTethers().empty());
    EXPECT_FALSE(ability->IsToggledOn());

    board->UndoSnapshots().push_back(withTree);
    board->Undo();
    Frames(1);
    EXPECT_EQ(Describe(), after) << "the same points: the restore spends nothing";
    EXPECT_TRUE(ability->TreeShown());
    // The record names the tree's tile, and the tethers are made again from the pawns standing
    // beside it.
    EXPECT_EQ(Tethered(), (std::vector<PawnHandler*>{planter, mate}));

    // The turn start that follows loading a save does not expend it.
    const int ap = planter->AP();
    match->OnTeamTurnStarted.Invoke(Team::Team1, false, true);
    // Leaves time for a pulse to play out, so a tree wrongly spent would show up as hidden or as
    // changed points.
    Frames(120);
    EXPECT_TRUE(ability->TreeShown());
    EXPECT_EQ(planter->AP(), ap);
}

TEST_F(PlantTree, AResetPutsAPawnBackOnTheTreesTileWithoutLosingIt) {
    ASSERT_TRUE(Load());
    // Moving away first frees (3, 3) for the tree, so the reset has to put the planter on a tile
    // that the tree is blocking. The tree must give up the tile before the pawn takes it.
    ASSERT_TRUE(Move(planter, {3, 2}));
    ASSERT_TRUE(PlantOn({3, 3})) << "the planter's starting tile";
    const std::size_t errors = _log.errors().size();
    board->ResetLevel();
    Frames(1);
    EXPECT_EQ(_log.errors().size(), errors);
    EXPECT_EQ(planter->MapPos(), (TilePos{3, 3}));
    // DynamicBlocked stands for the returned pawn; a tree left behind would show as StaticBlocked,
    // as it does after planting.
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 3}), BoardMovableState::DynamicBlocked);
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 2}), BoardMovableState::Movable);
    EXPECT_EQ(virel::Pathfinding::Data.BlockedTilesMask & Bit({3, 3}), 0u) << "no obstacle is left in the paths";
    EXPECT_FALSE(ability->TreeShown());
    EXPECT_EQ(board->TreeMapPos(), virel::BoardManager::InvalidMapPos);
}

TEST_F(PlantTree, KnockingOutThePlanterTakesTheTreeAway) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(PlantOn({4, 3}));
    ASSERT_TRUE(KnockOut(planter));
    EXPECT_FALSE(ability->TreeShown());
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 3}), BoardMovableState::Movable);
    // The mate on (5, 3) was tethered too and is still standing, so its link has to go with the
    // tree and not with the pawn.
    EXPECT_TRUE(ability->ActiveTethers().empty());
}

TEST_F(PlantTree, RefusedPlantingsLeaveTheBoardAndThePointsAlone) {
    ASSERT_TRUE(Load());
    expectedErrors = {"PlantTreeAbility"};
    struct Case {
        const char* name;
        TilePos target;
        int ap;
    };
    // The first three rows have points to spend and a bad tile. The last has a good tile, (4, 3),
    // and no points, so each refusal has a single cause.
    const std::vector<Case> cases = {
        {"the planter's own tile", {3, 3}, 2},
        {"out of range", {6, 3}, 2},
        {"off the board", {3, -1}, 2},
        {"no action points", {4, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planter->SetAP(c.ap);
        const std::string before = Describe();
        const std::size_t errors = _log.errors().size();
        engine::Coroutine running = ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
        ASSERT_TRUE(Finish(running));
        EXPECT_EQ(Describe(), before);
        // No undo record may be left by a refusal, or the player's next Undo would appear to do
        // nothing.
        EXPECT_EQ(board->SnapShotCount(), 0);
        EXPECT_FALSE(ability->TreeShown());
        EXPECT_GT(_log.errors().size(), errors);
    }
    // The planter still has the 0 points set by the last row, so the toggle is refused for that
    // reason.
    EXPECT_FALSE(ability->TrySetToggle(true)) << "switching on needs the points too";
}

TEST_F(PlantTree, TheComputerPlantsOnlyOnPriorityTilesAndOncePerPlan) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{5, 6}}}, {"PriorityTargetTiles", {{6, 6}, {4, 5}, {2, 2}}}}));
    PawnHandler* boss = PawnOn({5, 6});
    ASSERT_NE(boss, nullptr);
    // The player's planter already has the same ability, so two separate instances exist from here
    // on, each with its own tree and tethers.
    boss->SetAbility(virel::AbilityTypes::PlantTree);
    PlantTreeAbility* bossAbility = nullptr;
    ASSERT_TRUE(boss->TryGetAbilityComponent(bossAbility));
    EXPECT_EQ(bossAbility->PriorityTargets().size(), 3u);
    // Fills the points so that the plan and the real planting below are not held back by cost.
    boss->SetAPToFull(true);

    virel::AIBoardState state;
    state.PopulateFromBoard();
    int index = -1;
    // The planning calls know a pawn by its place in the state's list, so the boss's index is
    // looked up by tile and not assumed.
    ASSERT_TRUE(state.TryGetPawnAtPosition({5, 6}, index));
    const std::vector<TilePos> planned = bossAbility->GetTargets(state, index);
    // The result is in order of x, then y, and not in the layout's order, which names (6, 6)
    // first. From (5, 6) both tiles are one step away, while (2, 2) is three columns off.
    EXPECT_EQ(planned, (std::vector<TilePos>{{4, 5}, {6, 6}})) << "(2, 2) is out of reach";

    // Returns a changed copy: the flag is set in next only, and that alone stops a second planting
    // in the same plan.
    const virel::AIBoardState next = bossAbility->ProcessAIBoardState(state, planned.front(), index);
    EXPECT_TRUE(next.SummonAbilityUsed);
    EXPECT_FALSE(state.SummonAbilityUsed);
    EXPECT_TRUE(bossAbility->GetTargets(next, index).empty());

    // The real planting agrees with the plan on every pawn and ball; the plan leaves points alone.
    engine::Coroutine running = bossAbility->StartCoroutine(bossAbility->ExecuteWithTarget(planned.front()));
    ASSERT_TRUE(Finish(running));
    EXPECT_EQ(board->TreeMapPos(), planned.front());
    virel::AIBoardState real;
    real.PopulateFromBoard();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(real.PawnStates().size(), next.PawnStates().size());
    for (std::size_t i = 0; i < real.PawnStates().size(); ++i) {
        EXPECT_EQ(real.PawnStates()[i].MapPos, next.PawnStates()[i].MapPos);
        EXPECT_EQ(real.PawnStates()[i].HP, next.PawnStates()[i].HP);
        EXPECT_EQ(real.PawnStates()[i].HasBall, next.PawnStates()[i].HasBall);
    }
    EXPECT_EQ(real.StaticBallPositions(), next.StaticBallPositions());
    EXPECT_TRUE(bossAbility->TreeShown());
    EXPECT_TRUE(Tethered().empty()) << "the player's planter has no tree";
}

} // namespace

namespace {

// Needs only the engine and no board, so it shows how the effect behaves without the ability that
// normally creates it.
class Tether : public vtest::EngineTest {};

TEST_F(Tether, TracesBetweenItsEndsHidesWhileAnEndIsOffAndGoesWithAnEnd) {
    engine::GameObject* from = engine::GameObject::Create("From");
    engine::GameObject* to = engine::GameObject::Create("To");
    to->transform()->SetPosition(glm::vec3(2.0f, 0.0f, 0.0f));
    engine::GameObject* object =
        engine::Templates::Instantiate("vfx/PlantTree_Tether", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr);
    auto* tether = object->GetComponent<virel::TetherVFX>();
    ASSERT_NE(tether, nullptr);
    ASSERT_NE(tether->TraceObject(), nullptr);
    tether->Init(from->transform(), to->transform());
    // Watches the object through a Ref, because the tether is expected to destroy itself and the
    // plain pointer would then say nothing.
    engine::Ref<engine::GameObject> alive(object);

    Frames(30);  // half a second out: half-way along the straight curve
    const glm::vec3 trace = tether->TraceObject()->transform()->position();
    EXPECT_NEAR(trace.x, 1.0f, 0.1f);
    EXPECT_NEAR(trace.y, 0.6f, 0.001f) << "lifted by the height offset";
    EXPECT_TRUE(tether->TraceObject()->activeSelf());

    to->SetActive(false);
    Frames(1);
    EXPECT_FALSE(tether->TraceObject()->activeSelf());
    to->SetActive(true);
    Frames(2);
    EXPECT_FALSE(tether->TraceObject()->activeSelf()) << "shown again only when the tether is enabled anew";
    // Both ends are active again by now, so enabling shows the marker at once, without a frame in
    // between.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(tether->TraceObject()->activeSelf());

    engine::Object::Destroy(to);
    Frames(3);
    EXPECT_FALSE(alive) << "a tether without its end destroys itself";
}

} // namespace
