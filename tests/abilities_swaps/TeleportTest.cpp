// The teleport: free tiles out of walking reach are its targets, a pick
// vanishes the pawn and brings it back there (picking up a resting ball),
// a pause holds it hidden, undo puts it back, refusals change nothing, and the
// planner's simulation agrees with the real teleport.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "game/AbilityComponents/TeleportAbility.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "tests/abilities_swaps/SwapsFixture.h"

namespace swaps {
namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::BoardMovableState;
using virel::TeleportAbility;

// Tiles a pawn walks to on an open board: orthogonal steps up to `range`,
// through team-mates, never through opponents, ending only on free tiles.
std::vector<TilePos> WalkableOnOpenBoard(TilePos from, int range, const std::vector<TilePos>& mates,
                                         const std::vector<TilePos>& opponents) {
    auto has = [](const std::vector<TilePos>& list, TilePos t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    // A step count doubles as the visited mark: 0 is the start, -1 is not reached yet. The braces
    // fill the grid with zeros, so the loop below must write -1 first, or the whole board would
    // count as visited and the search would stop at the start.
    std::array<std::array<int, 8>, 8> steps{};
    for (auto& row : steps) {
        row.fill(-1);
    }
    std::deque<TilePos> open{from};
    steps[from.x][from.y] = 0;
    // The queue is first in, first out, so tiles come off in order of distance. The first count
    // written to a tile is therefore its shortest, and it never needs lowering.
    while (!open.empty()) {
        const TilePos at = open.front();
        open.pop_front();
        // A tile at full range stays in the result but is not expanded. With range 2 from (0,0) on
        // an empty board, (2,0) gets 2 and (3,0) is never queued.
        if (steps[at.x][at.y] == range) {
            continue;
        }
        for (const TilePos d : {TilePos{0, -1}, TilePos{0, 1}, TilePos{-1, 0}, TilePos{1, 0}}) {
            const TilePos n = at + d;
            // The bounds tests must stay ahead of the lookup in `steps`, since short-circuiting is
            // what keeps the index within 0 to 7. Opponents stop the search here; team-mates are
            // not tested, so the path runs on through them.
            if (n.x < 0 || n.x > 7 || n.y < 0 || n.y > 7 || steps[n.x][n.y] >= 0 || has(opponents, n)) {
                continue;
            }
            steps[n.x][n.y] = steps[at.x][at.y] + 1;
            open.push_back(n);
        }
    }
    std::vector<TilePos> walkable;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const TilePos t{x, y};
            // Above zero drops both the start (0) and the unreached tiles (-1). Team-mates were
            // given a count so the search could pass them, but a walk cannot end on one.
            if (steps[x][y] > 0 && !has(mates, t)) {
                walkable.push_back(t);
            }
        }
    }
    return walkable;
}

class Teleport : public SwapsTest {
protected:
    // Virel at a corner, Lu beside it, a kid cutting its way up the edge, another far off.
    bool StartDefault(std::vector<TilePos> balls = {}) {
        // The first list holds the player's pawns, the second the opponents, the third the balls.
        // A ball placed on a pawn's tile starts out held by that pawn, which the agreement cases
        // use.
        if (!Start({{{0, 0}, {1, 0}}, {{0, 2}, {7, 7}}, balls, {}})) {
            return false;
        }
        user = At({0, 0});
        ability = Give<TeleportAbility>(user, AbilityTypes::Teleport);
        // Tests wrap this call in ASSERT_TRUE, so a missing pawn or ability ends the test before
        // its body uses either pointer.
        return user != nullptr && ability != nullptr;
    }

    std::vector<TilePos> Highlights() { return board->TileHighlighter().CurrentHighlights(); }

    PawnHandler* user = nullptr;
    TeleportAbility* ability = nullptr;
};

TEST_F(Teleport, TargetsAreTheFreeTilesOutOfWalkingReach) {
    ASSERT_TRUE(StartDefault());
    const std::vector<TilePos> occupied = {{0, 0}, {1, 0}, {0, 2}, {7, 7}};
    // Lu is passed as a team-mate and the kids as opponents, so Lu's tile can be crossed while
    // (0,2) cuts the edge. The range is read from the pawn, which keeps the expectation in step
    // with its data.
    const std::vector<TilePos> walkable = WalkableOnOpenBoard({0, 0}, user->MovementRange, {{1, 0}}, {{0, 2}, {7, 7}});
    std::vector<TilePos> expected;
    // The vectors are compared element by element, so this loop also fixes the order GetTargets
    // must return: x ascending, then y ascending within it.
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const TilePos t{x, y};
            if (std::find(occupied.begin(), occupied.end(), t) == occupied.end() &&
                std::find(walkable.begin(), walkable.end(), t) == walkable.end()) {
                expected.push_back(t);
            }
        }
    }
    const std::vector<TilePos> targets = ability->GetTargets();
    EXPECT_EQ(targets, expected);
    // Three steps away as the crow flies, but the kid blocks the short way: out of reach.
    EXPECT_NE(std::find(targets.begin(), targets.end(), TilePos{0, 3}), targets.end());
    // Through Lu, (3,0) is three steps; around Lu it is five. The detour to (0,3) by way of (1,3)
    // is five steps too, and that tile is expected to be out of reach. Both checks together hold
    // only for a range of 3 or 4, where reaching (3,0) proves that team-mates are passed through.
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{3, 0}), targets.end()) << "walked through Lu";

    // An obstacle is no target either.
    board->RegisterObstacle({6, 6});
    // The targets are asked for again because the obstacle came after the first call. (6,6) lies
    // twelve steps from the pawn, so walking reach cannot be what removes it.
    const std::vector<TilePos> withObstacle = ability->GetTargets();
    EXPECT_EQ(std::find(withObstacle.begin(), withObstacle.end(), TilePos{6, 6}), withObstacle.end());
    board->DeRegisterObstacle({6, 6}, false);
}

TEST_F(Teleport, SwitchingOnOffersTheTargetsAsAbilityTiles) {
    ASSERT_TRUE(StartDefault());
    ASSERT_TRUE(ability->TrySetToggle(true));
    EXPECT_EQ(Highlights(), ability->GetTargets());
    ASSERT_TRUE(ability->TrySetToggle(false));

    // The computer's pawns highlight nothing.
    board->ClearAllTileHighlights();
    auto* theirs = Give<TeleportAbility>(At({7, 7}), AbilityTypes::Teleport);
    At({7, 7})->SetAP(2);
    // The switch-on has to succeed for the next check to mean anything: a refused toggle would
    // leave the board without highlights as well.
    ASSERT_TRUE(theirs->TrySetToggle(true));
    EXPECT_TRUE(Highlights().empty());
}

TEST_F(Teleport, APickVanishesThePawnAndBringsItBackThere) {
    ASSERT_TRUE(StartDefault());
    std::vector<std::string> journal;
    // The question mark variants record an event raised for some other pawn, so a wrong sender
    // fails the journal comparison instead of passing unnoticed.
    AbilityEvents::PreTeleport.Add(this, [&](PawnHandler* p) { journal.push_back(p == user ? "pre" : "pre?"); });
    AbilityEvents::Teleported.Add(this, [&](PawnHandler* p) { journal.push_back(p == user ? "arrived" : "arrived?"); });
    struct Hidden {
        float at;
        bool hidden;
    };
    // Each change is stored with its game time, which lets the waits before and during the hidden
    // phase be measured after the run.
    std::vector<Hidden> hidden;
    user->OnHiddenChanged.Add([&](bool h) { hidden.push_back({engine::Time::time(), h}); });
    std::vector<bool> moved;
    board->OnPawnMoved.Add([&](PawnHandler* p, bool teleported) {
        if (p == user) {
            moved.push_back(teleported);
        }
    });

    ASSERT_TRUE(ability->TrySetToggle(true));
    // The clock is read right before the pick, with no frame in between, so it is the zero point
    // for the first wait.
    const float pickedAt = engine::Time::time();
    board->OnAbilityHighlightedTilePicked({6, 1});
    EXPECT_FALSE(ability->IsToggledOn()) << "silently off";
    EXPECT_EQ(user->AP(), 1);
    // The pick has already switched the ability off, spent the point and raised PreTeleport before
    // a single frame has run. Arrival is still to come.
    EXPECT_EQ(journal, (std::vector<std::string>{"pre"}));
    Frames(1);
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    // This pick lands while the first teleport is under way. If it were accepted, a second point
    // would go and the pawn would end on (6,2); the checks after the run rule out both.
    board->OnAbilityHighlightedTilePicked({6, 2});
    ASSERT_TRUE(RunUntilIdle());

    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_TRUE(hidden[0].hidden);
    // The pawn stays visible for 1.3 seconds, then hidden for 0.5. A coroutine resumes on frame
    // boundaries, so each wait may be off by up to 2.5 frames of 1/60 second, about 0.042 seconds.
    EXPECT_NEAR(hidden[0].at - pickedAt, 1.3f, 2.5f / 60.0f);
    EXPECT_FALSE(hidden[1].hidden);
    EXPECT_NEAR(hidden[1].at - hidden[0].at, 0.5f, 2.5f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"pre", "arrived"}));
    EXPECT_EQ(moved, (std::vector<bool>{true}));
    EXPECT_EQ(At({6, 1}), user);
    EXPECT_EQ(user->MapPos(), (TilePos{6, 1}));
    // Board y becomes world z: tile (6,1) stands at (6, 0, 1).
    EXPECT_EQ(user->transform()->position(), glm::vec3(6.0f, 0.0f, 1.0f));
    EXPECT_EQ(board->GetBoardMovableStateForTile({0, 0}), BoardMovableState::Movable);
    EXPECT_EQ(board->GetPawnOnMapPos({6, 2}), nullptr) << "the second pick found the ability off";
    EXPECT_EQ(user->AP(), 1);
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_TeleportOut", user->gameObject()), 1u);
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_TeleportIn", user->gameObject()), 1u);
    // One snapshot for the whole teleport means one undo takes it back.
    EXPECT_EQ(board->SnapShotCount(), 1);
}

TEST_F(Teleport, APauseKeepsThePawnHidden) {
    ASSERT_TRUE(StartDefault());
    bool isHidden = false;
    user->OnHiddenChanged.Add([&](bool h) { isHidden = h; });
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({6, 1});
    // The pause has to fall inside the hidden phase, so the test first waits for the pawn to
    // vanish, which is due 1.3 seconds after the pick.
    ASSERT_TRUE(RunUntil([&] { return isHidden; }, 120));
    virel::GameSpeedManager* speed = kestrel::Service<virel::GameSpeedManager>::Instance();
    speed->PauseGame();
    // 300 frames are five seconds at 60 per second, ten times the hidden phase. If the wait
    // ignored the pause, the pawn would be back long before this ends.
    Frames(300);
    EXPECT_TRUE(isHidden);
    // The hidden pawn still stands at its old position: the move belongs to the end of the hidden
    // phase, not to the moment of vanishing.
    EXPECT_EQ(user->transform()->position(), glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    speed->UnpauseGame();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(isHidden);
    EXPECT_EQ(At({6, 1}), user);
}

TEST_F(Teleport, UndoPutsThePawnAndItsPointBack) {
    ASSERT_TRUE(StartDefault());
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({6, 1});
    ASSERT_TRUE(RunUntilIdle());
    board->Undo();
    Frames(2);
    EXPECT_EQ(At({0, 0}), user);
    EXPECT_EQ(At({6, 1}), nullptr);
    EXPECT_EQ(user->transform()->position(), glm::vec3(0.0f, 0.0f, 0.0f));
    // The pick took the points from 2 to 1, and the undo restores them together with the tile.
    EXPECT_EQ(user->AP(), 2);
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(board->GetBoardMovableStateForTile({6, 1}), BoardMovableState::Movable);
}

TEST_F(Teleport, RefusedTeleportsLeaveBoardAndPointsAlone) {
    ASSERT_TRUE(StartDefault());
    expectedErrors = {"Insufficient AP to execute teleport ability", "Teleport cannot reach",
                      "is not a free tile"};
    // Shared by all the refusals: same tile, same points, no snapshot that would leave an empty
    // undo step, and no movement left in progress to block the board.
    auto unchanged = [&](const char* label, int ap) {
        EXPECT_EQ(At({0, 0}), user) << label;
        EXPECT_EQ(user->AP(), ap) << label;
        EXPECT_EQ(board->SnapShotCount(), 0) << label;
        EXPECT_FALSE(board->MovementOnBoardInProgress()) << label;
    };

    // Too few points at the pick: logged, the ability stays on.
    ASSERT_TRUE(ability->TrySetToggle(true));
    // The points are removed after switching on, so it is the pick that has to refuse, not the
    // toggle.
    user->SetAP(0);
    board->OnAbilityHighlightedTilePicked({6, 1});
    Frames(3);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Insufficient AP to execute teleport ability"));
    EXPECT_TRUE(ability->IsToggledOn());
    unchanged("too few points", 0);

    // A walkable tile: refused, the targets offered again.
    user->SetAP(2);
    ability->TrySetToggle(false);
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({0, 1});
    Frames(3);
    EXPECT_TRUE(ability->IsToggledOn());
    EXPECT_EQ(Highlights(), ability->GetTargets());
    unchanged("walkable tile", 2);

    // Switched off: a late pick does nothing.
    ability->TrySetToggle(false);
    // (6,1) is a valid target and the pawn has 2 points, so the ability being off is the one
    // reason left to refuse.
    board->OnAbilityHighlightedTilePicked({6, 1});
    Frames(3);
    unchanged("switched off", 2);

    // The computer's call on a tile that is not free.
    for (const TilePos tile : {TilePos{7, 7}, TilePos{0, 0}, TilePos{8, 3}}) {
        // Running the coroutine directly skips the toggle and the highlighted tiles, so its own
        // checks must refuse. The tiles are an opponent's, the pawn's own, and one with x = 8,
        // just past the last column.
        ability->StartCoroutine(ability->ExecuteWithTarget(tile));
        Frames(3);
        unchanged("occupied or off the board", 2);
    }
}

TEST_F(Teleport, APawnThatWalksEverywhereHasNoTarget) {
    ASSERT_TRUE(StartDefault());
    EXPECT_EQ(ability->GetHintString(), std::nullopt);
    // The far corner is 14 steps from (0,0), so 20 covers the board even with the detour around
    // the kid. No free tile is then left to teleport to.
    user->MovementRange = 20;
    EXPECT_TRUE(ability->GetTargets().empty());
    EXPECT_EQ(ability->GetHintString(), "No free tile out of walking reach.");
    ASSERT_TRUE(ability->TrySetToggle(true));
    EXPECT_TRUE(Highlights().empty());
}

TEST_F(Teleport, PlannerTargetsStartFromTheSimulatedTileAndAvoidSimulatedPawns) {
    ASSERT_TRUE(StartDefault());
    const virel::AIBoardState live = LiveState();
    const int actor = IndexOf(live, user);
    virel::AIBoardState moved = live;
    // The edits go into a copy: the live board keeps the pawn on (0,0) and Lu on (1,0). Indices
    // found in `live` stay valid because the copy has the same pawn order.
    moved.EditPawnStates()[actor].MapPos = {7, 0};
    moved.EditPawnStates()[IndexOf(live, At({1, 0}))].MapPos = {3, 6};
    const std::vector<TilePos> targets = ability->GetTargets(moved, actor);
    auto has = [&](TilePos t) { return std::find(targets.begin(), targets.end(), t) != targets.end(); };
    // (6,0) is one step from the simulated tile but six from the real one, so it would show up
    // here if the live position were used.
    EXPECT_FALSE(has({6, 0})) << "walkable from the simulated tile";
    EXPECT_TRUE(has({0, 5})) << "out of reach from there";
    // (3,6) is ten steps from (7,0), well out of walking reach, so being occupied is what must
    // exclude it.
    EXPECT_FALSE(has({3, 6})) << "a simulated pawn stands there";
    EXPECT_EQ(ability->GetTargets(live, actor), ability->GetTargets()) << "the live state gives the player's targets";
}

TEST_F(Teleport, BadDurationsAreReportedAndTheDefaultsKept) {
    ASSERT_TRUE(StartDefault());
    expectedErrors = {"must be finite and not negative"};
    engine::Templates::Register(
        "test/abilities/BadTeleport",
        engine::Json{{"name", "BadTeleport"},
                     {"components",
                      {{{"type", "AbilityComposition"}},
                       {{"type", "TeleportAbility"},
                        {"fields", {{"_preTeleportDuration", -1.0}, {"_midTeleportDuration", -0.5}}}}}}});
    engine::GameObject* object = engine::Templates::Instantiate("test/abilities/BadTeleport", glm::vec3(0.0f),
                                                                glm::quat(1, 0, 0, 0), user->transform());
    ASSERT_NE(object, nullptr);
    // One error for each of the two negative durations, both logged by the time Instantiate
    // returns.
    EXPECT_EQ(_log.errors().size(), 2u);
    // The pawn gets the new composition in place of its old one, so the coroutine below teleports
    // this pawn with the kept defaults.
    user->SetAbilityComposition(object->GetComponent<virel::AbilityComposition>());
    auto* bad = object->GetComponent<TeleportAbility>();
    EXPECT_FLOAT_EQ(bad->PreTeleportDuration(), 1.3f);
    EXPECT_FLOAT_EQ(bad->MidTeleportDuration(), 0.5f);
    bad->StartCoroutine(bad->ExecuteWithTarget({6, 1}));
    ASSERT_TRUE(RunUntilIdle(200));
    EXPECT_EQ(At({6, 1}), user);
}

struct TeleportCase {
    const char* name;
    std::vector<TilePos> balls;
    TilePos target;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes.
void PrintTo(const TeleportCase& c, std::ostream* out) { *out << c.name; }

class TeleportAgreement : public Teleport, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(TeleportAgreement, SimulationPredictsTheRealTeleport) {
    const TeleportCase& c = GetParam();
    ASSERT_TRUE(StartDefault(c.balls));
    Frames(1);
    const virel::AIBoardState state = LiveState();
    // `auto` drops the reference, so these are copies. They still hold the old values if
    // ProcessAIBoardState were to write into `state`.
    const auto pawnsBefore = state.PawnStates();
    const auto ballsBefore = state.StaticBallPositions();
    const int actor = IndexOf(state, user);
    const std::vector<TilePos> targets = ability->GetTargets(state, actor);
    // The simulation is compared for offered targets, so a case whose tile is not one stops here
    // rather than failing later with a confusing board difference.
    ASSERT_NE(std::find(targets.begin(), targets.end(), c.target), targets.end());
    const virel::AIBoardState predicted = ability->ProcessAIBoardState(state, c.target, actor);
    EXPECT_EQ(state.PawnStates(), pawnsBefore) << "the planner's state is not written";
    EXPECT_EQ(state.StaticBallPositions(), ballsBefore);

    // The prediction is made before this runs, from the same state the real teleport starts with.
    // Running it first would make the comparison start from a finished move.
    ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
    ASSERT_TRUE(RunUntilIdle());
    ExpectSameBoard(predicted, LiveState(), c.name);
}

// The cases cover the ways a ball can matter: none, one picked up at the target, one already held
// at (0,0) when a second lies at the target, and one that must stay put. That last ball lies at
// (4,6) with the target at (6,4), so swapped coordinates would show.
INSTANTIATE_TEST_SUITE_P(Table, TeleportAgreement,
                         ::testing::Values(TeleportCase{"far tile", {}, {6, 1}},
                                           TeleportCase{"resting ball", {{5, 5}}, {5, 5}},
                                           TeleportCase{"holder onto a resting ball", {{0, 0}, {5, 5}}, {5, 5}},
                                           TeleportCase{"ball elsewhere", {{4, 6}}, {6, 4}}),
                         [](const ::testing::TestParamInfo<TeleportCase>& info) {
                             // GoogleTest needs names it can use as identifiers, so "far tile"
                             // becomes "far_tile". The cast matters because std::isalnum is
                             // undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace swaps
