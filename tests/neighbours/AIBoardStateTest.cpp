// The simulated board: successors never change the states they came from,
// action slots, equality and hashing, and the position queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/TestSupport.h"

namespace virel {
namespace {

// Fixture for the tests that need no level. It makes four pawns, builds states from them, and
// offers a small stand-alone move so that tests can branch one state into several and compare the
// results.
class AIBoardStateTest : public vtest::EngineTest {
protected:
    // The component comes back as a raw pointer that the fixture stores but does not delete.
    PawnHandler* MakePawn(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<PawnHandler>();
    }

    // Fields not named here, such as HasBall, IsLocked and DistanceTravelled, keep the defaults of
    // AIPawnState. A test that cares about one of them sets it afterwards.
    AIPawnState Entry(PawnHandler* pawn, Team team, TilePos tile, int hp = 3, int ap = 2) {
        AIPawnState state;
        state.PawnInstance = pawn;
        state.Team = team;
        state.HP = hp;
        state.AP = ap;
        state.MapPos = tile;
        return state;
    }

    // Two pawns a side and two resting balls.
    AIBoardState Filled() {
        AIBoardState state;
        // The order matters: tests address entries by index, so _a to _d are 0 to 3, and the balls
        // on {3, 3} and {4, 4} are 0 and 1. _d differs from the rest by starting with 1 HP.
        state.SetPawnStates({Entry(_a, Team::Team1, {0, 0}), Entry(_b, Team::Team1, {1, 0}),
                             Entry(_c, Team::Team2, {6, 7}), Entry(_d, Team::Team2, {7, 7}, 1, 2)});
        state.SetStaticBallPositions({{3, 3}, {4, 4}});
        return state;
    }

    // What an ability's simulation hook does: change a copy and hand it back.
    static AIBoardState MoveAndPickUp(AIBoardState state, int actor, TilePos target) {
        // This reference points into the state's own pawn list. It is used only before state is
        // reassigned below; after that it may no longer refer to a live entry.
        AIPawnState& pawn = state.EditPawnStates()[static_cast<std::size_t>(actor)];
        pawn.MapPos = target;
        pawn.AP -= 1;
        int ball = -1;
        // On a hit, ball receives the index to erase. From Filled(), target {3, 3} gives 0 and
        // leaves {{4, 4}}. The editable list is requested only after a hit, so moving to a tile
        // without a ball leaves the ball list shared with the source state.
        if (state.TryGetBallAtPosition(target, ball)) {
            pawn.HasBall = true;
            auto& balls = state.EditStaticBallPositions();
            balls.erase(balls.begin() + ball);
        }
        // The count has to rise before the two setters run, because they pick the slot from it: 1
        // writes FirstAction, 2 writes SecondAction. With the count still at 0 the first move
        // would not be recorded.
        ++state.ActionCount;
        // The setter hands back the changed state, so the result must be assigned or the action is
        // lost.
        state = AIBoardState::SetActionType(state, AIActionTypes::Move);
        return AIBoardState::SetActionTarget(state, target);
    }

    // GoogleTest builds a new fixture object for each test, so the pawns are made afresh and none
    // is carried from one test to the next.
    void SetUp() override {
        EngineTest::SetUp();
        _a = MakePawn("A");
        _b = MakePawn("B");
        _c = MakePawn("C");
        _d = MakePawn("D");
    }

    // The tests use these pointers as identities: they are stored in PawnInstance and compared,
    // never dereferenced in this fixture's code.
    PawnHandler* _a = nullptr;
    PawnHandler* _b = nullptr;
    PawnHandler* _c = nullptr;
    PawnHandler* _d = nullptr;
};

// Builds a small tree: root leads to first and on to second, and root also leads to sibling. All
// four stay alive together, so a write that leaked through a shared list would show up in one of
// the others.
TEST_F(AIBoardStateTest, SuccessorsLeaveEveryEarlierStateAsItWas) {
    const AIBoardState root = Filled();
    const AIBoardState first = MoveAndPickUp(root, 0, {3, 3});
    const AIBoardState second = MoveAndPickUp(first, 0, {4, 4});
    const AIBoardState sibling = MoveAndPickUp(root, 1, {4, 4});

    // Two moves by pawn 0 and one by pawn 1 have been simulated by now, yet root must still hold
    // its starting tile, 2 AP, both balls and an action count of 0.
    EXPECT_EQ(root.PawnStates()[0].MapPos, TilePos(0, 0));
    EXPECT_EQ(root.PawnStates()[0].AP, 2);
    EXPECT_FALSE(root.PawnStates()[0].HasBall);
    EXPECT_EQ(root.StaticBallPositions().size(), 2u);
    EXPECT_EQ(root.ActionCount, 0);

    EXPECT_EQ(first.PawnStates()[0].MapPos, TilePos(3, 3));
    EXPECT_TRUE(first.PawnStates()[0].HasBall);
    EXPECT_EQ(first.StaticBallPositions(), (AIBoardState::BallList{{4, 4}}));
    EXPECT_EQ(first.ActionCount, 1);

    EXPECT_EQ(second.PawnStates()[0].MapPos, TilePos(4, 4));
    // Each move costs 1 AP, so two moves take pawn 0 from 2 to 0.
    EXPECT_EQ(second.PawnStates()[0].AP, 0);
    EXPECT_TRUE(second.StaticBallPositions().empty());
    // The first slot was inherited from the state second was made from, and the second move filled
    // the next slot without touching it.
    EXPECT_EQ(second.FirstAction.ActionTarget, TilePos(3, 3));
    EXPECT_EQ(second.SecondAction.ActionTarget, TilePos(4, 4));

    // A sibling made from the root sees none of the first line's changes.
    EXPECT_EQ(sibling.PawnStates()[0].MapPos, TilePos(0, 0));
    // Pawn 1 took the ball on {4, 4}, which is index 1 in root, so the one on {3, 3} remains here,
    // the opposite of what first has left.
    EXPECT_EQ(sibling.PawnStates()[1].MapPos, TilePos(4, 4));
    EXPECT_EQ(sibling.StaticBallPositions(), (AIBoardState::BallList{{3, 3}}));
    // Entries are never added or removed, so indices stay valid along a sequence.
    EXPECT_EQ(second.PawnStates().size(), root.PawnStates().size());
}

// Compares the addresses of the lists rather than their contents, since equal contents would not
// tell a shared list from a duplicate.
TEST_F(AIBoardStateTest, PlainCopiesShareTheirListsUntilOneChanges) {
    const AIBoardState root = Filled();
    AIBoardState copy = root;
    EXPECT_EQ(&copy.PawnStates(), &root.PawnStates());
    // A plain member belongs to each state, so setting it must not separate either list.
    copy.AlterEgoCreated = true;
    // Asking for the editable ball list gives copy its own list before the push, so copy has three
    // balls while root keeps two.
    copy.EditStaticBallPositions().push_back({5, 5});
    EXPECT_EQ(&copy.PawnStates(), &root.PawnStates());  // only the changed list is copied
    EXPECT_NE(&copy.StaticBallPositions(), &root.StaticBallPositions());
    EXPECT_EQ(root.StaticBallPositions().size(), 2u);
    EXPECT_FALSE(root.AlterEgoCreated);
}

// Slots are numbered from 1 to 4. Actions beyond the fourth still count in ActionCount but leave
// no record.
TEST_F(AIBoardStateTest, ActionSlotsRecordOnlyTheFirstFourActions) {
    AIBoardState state = Filled();
    // Filled() leaves ActionCount at 0, which matches no slot, so FirstAction stays at its
    // default.
    EXPECT_EQ(AIBoardState::SetActionType(state, AIActionTypes::Throw).FirstAction, AIPawnAction{});
    // Each round writes a different type and target, so a write to the wrong slot is noticed:
    // round 1 stores type 1 << 1 = 2 with {1, 1}, and round 4 stores 1 << 4 = 16 with {4, 4}.
    // Round 5 would store 32 with {5, 5}.
    for (int count = 1; count <= 5; ++count) {
        state.ActionCount = count;
        state = AIBoardState::SetActionType(state, static_cast<AIActionTypes>(1 << count));
        state = AIBoardState::SetActionTarget(state, TilePos(count, count));
    }
    EXPECT_EQ(state.ActionCount, 5);
    for (int number = 1; number <= 4; ++number) {
        const AIPawnAction action = state.GetAction(number);
        EXPECT_EQ(action.ActionType, static_cast<AIActionTypes>(1 << number)) << number;
        EXPECT_EQ(action.ActionTarget, TilePos(number, number)) << number;
    }
    EXPECT_EQ(state.FourthAction.ActionType, AIActionTypes::PrimedThrowAbility);  // the fifth was not written
    // Numbers outside 1 to 4 give a default action instead of failing. Its target is {0, 0}, which
    // is also a usable tile, so the target alone does not reveal an empty slot.
    EXPECT_EQ(state.GetAction(0), AIPawnAction{});
    EXPECT_EQ(state.GetAction(5), AIPawnAction{});
    EXPECT_EQ(state.GetAction(5).ActionTarget, TilePos(0, 0));
}

// Two action sequences that end in the same position compare equal, whatever path or number of
// actions led there.
TEST_F(AIBoardStateTest, EqualityComparesPawnsAndBallsOnly) {
    const AIBoardState root = Filled();
    AIBoardState walked = root;
    // None of these four changes takes part in equality, and the hash has to ignore them as well,
    // or equal states could land in different buckets of a hash set.
    walked.EditPawnStates()[2].DistanceTravelled = 7;
    walked.ActionCount = 3;
    walked.FirstAction = AIPawnAction{AIActionTypes::Move, {1, 1}};
    walked.SummonAbilityUsed = true;
    EXPECT_TRUE(walked.Equals(root));
    EXPECT_EQ(walked.GetHashCode(), root.GetHashCode());

    AIBoardState reordered = root;
    // The same two balls in another order: the lists are compared position by position, not as
    // sets.
    reordered.SetStaticBallPositions({{4, 4}, {3, 3}});
    EXPECT_FALSE(reordered.Equals(root));

    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Change {
        const char* what;
        void (*apply)(AIPawnState&);
    };
    // Each value differs from what entry 2 holds in Filled(): Team2, 3 HP, 2 AP, tile {6, 7} and
    // pawn _c. A new field that takes part in equality needs a row here.
    const Change changes[] = {
        {"team", [](AIPawnState& p) { p.Team = Team::Team1; }},
        {"hp", [](AIPawnState& p) { p.HP = 0; }},
        {"ap", [](AIPawnState& p) { p.AP = 1; }},
        {"ball", [](AIPawnState& p) { p.HasBall = true; }},
        {"tile", [](AIPawnState& p) { p.MapPos = {5, 7}; }},
        {"activated", [](AIPawnState& p) { p.AbilityActivated = true; }},
        {"charged", [](AIPawnState& p) { p.ChargedBallDamage = 1; }},
        {"locked", [](AIPawnState& p) { p.IsLocked = true; }},
        {"pawn", [](AIPawnState& p) { p.PawnInstance = nullptr; }},
    };
    for (const Change& change : changes) {
        // Starting again from root keeps the states one field apart, so a failure points to the
        // field named in the message.
        AIBoardState changed = root;
        change.apply(changed.EditPawnStates()[2]);
        EXPECT_FALSE(changed.Equals(root)) << change.what;
    }

    AIBoardState empty;
    AIBoardState alsoEmpty;
    EXPECT_TRUE(empty.Equals(alsoEmpty));
    EXPECT_FALSE(empty.Equals(root));
    // A state given an empty pawn list is not the same as one that was never given a list.
    AIBoardState filledButNoPawns;
    filledButNoPawns.SetPawnStates({});
    EXPECT_FALSE(empty.Equals(filledButNoPawns));

    // walked equals root and is dropped as a duplicate, while reordered is kept, which gives 2.
    std::unordered_set<AIBoardState> seen{root, walked, reordered};
    EXPECT_EQ(seen.size(), 2u);
}

// The overload takes a reference list together with the hashes of its entries. Its result must be
// identical to the plain hash, however far the state has moved away from that reference.
TEST_F(AIBoardStateTest, HashOverAReferenceEqualsThePlainHashWhateverChanged) {
    const AIBoardState root = Filled();
    // Refers to root's own list, so root has to outlive it. root is const and the cases edit
    // copies, so the list and the hashes below stay in step.
    const AIBoardState::PawnList& reference = root.PawnStates();
    std::vector<std::uint32_t> hashes;
    for (const AIPawnState& pawn : reference) {
        // Hash i belongs to entry i of the reference.
        hashes.push_back(pawn.GetHashCode());
    }
    // Covers entries 0 and 1 of four, so entries 2 and 3 have no precomputed hash to rely on.
    const std::vector<std::uint32_t> fewerHashes(hashes.begin(), hashes.begin() + 2);

    struct Case {
        const char* what;
        void (*apply)(AIBoardState&);
    };
    // The cases cover entries that differ from the reference, lists longer and shorter than it,
    // and a change that the hash must ignore.
    const Case cases[] = {
        {"nothing", [](AIBoardState&) {}},
        {"travelled only", [](AIBoardState& s) { s.EditPawnStates()[1].DistanceTravelled = 4; }},
        {"tile of the last", [](AIBoardState& s) { s.EditPawnStates()[3].MapPos = {2, 5}; }},
        {"ap and ball of the first", [](AIBoardState& s) {
             s.EditPawnStates()[0].AP = 0;
             s.EditPawnStates()[0].HasBall = true;
         }},
        {"hp of two", [](AIBoardState& s) {
             s.EditPawnStates()[1].HP = 0;
             s.EditPawnStates()[2].HP = 1;
         }},
        {"a ball taken", [](AIBoardState& s) { s.EditStaticBallPositions().pop_back(); }},
        {"an entry past the reference", [](AIBoardState& s) {
             // Gives five entries against a reference of four, so index 4 has no counterpart.
             s.EditPawnStates().push_back(s.PawnStates()[0]);
         }},
        {"an entry fewer", [](AIBoardState& s) { s.EditPawnStates().pop_back(); }},
    };
    for (const Case& c : cases) {
        AIBoardState state = root;
        c.apply(state);
        EXPECT_EQ(state.GetHashCode(reference, hashes), state.GetHashCode()) << c.what;
        EXPECT_EQ(state.GetHashCode(reference, fewerHashes), state.GetHashCode()) << c.what;
        // Only the first two cases leave the state equal to root. A hash can collide in general,
        // so this two-way check holds for these fixed states and is no rule for others.
        EXPECT_EQ(state.GetHashCode() == root.GetHashCode(), state.Equals(root)) << c.what;
    }
    // A state without any lists must also get the same answer from both overloads.
    AIBoardState unfilled;
    EXPECT_EQ(unfilled.GetHashCode(reference, hashes), unfilled.GetHashCode());
}

TEST_F(AIBoardStateTest, PositionQueriesAnswerTheFirstEntryInListOrder) {
    AIBoardState state = Filled();
    state.EditPawnStates()[3].MapPos = {6, 7};  // displaced onto C's tile
    state.EditPawnStates()[2].HP = 0;           // knocked out entries still stand there

    // The odd starting value shows that the query writes the index both ways: 2 on a hit, -1 on a
    // miss.
    int index = 99;
    EXPECT_TRUE(state.TryGetPawnAtPosition({6, 7}, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(state.TryGetPawnAtPosition({7, 7}, index));
    EXPECT_EQ(index, -1);

    // The new ball gets index 2 on a tile already held by ball 0, and the lower index must win.
    state.EditStaticBallPositions().push_back({3, 3});
    EXPECT_TRUE(state.TryGetBallAtPosition({3, 3}, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(state.TryGetBallAtPosition({4, 4}, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(state.AnyBallAtPosition({4, 4}));
    EXPECT_FALSE(state.AnyBallAtPosition({0, 0}));
    EXPECT_FALSE(state.TryGetBallAtPosition({0, 0}, index));
    EXPECT_EQ(index, -1);

    // Queries on a state that was never filled answer false and need no check beforehand.
    const AIBoardState never;
    EXPECT_FALSE(never.HasPawnStates());
    EXPECT_FALSE(never.TryGetPawnAtPosition({0, 0}, index));
    EXPECT_FALSE(never.AnyBallAtPosition({0, 0}));
}

// The flags run parallel to the pawn list. A side with at least one flagged pawn keeps only its
// flagged pawns, and a side with none is kept whole.
TEST_F(AIBoardStateTest, FillingKeepsOnlyAPrioritySidesPriorityTargets) {
    std::vector<AIPawnState> active = {Entry(_a, Team::Team1, {0, 0}), Entry(_b, Team::Team1, {1, 0}),
                                       Entry(_c, Team::Team2, {6, 7}), Entry(_d, Team::Team2, {7, 7})};
    // Filling starts the distance at 0 again. The first fill drops _a, so this is checked on the
    // unfiltered state further down.
    active[0].DistanceTravelled = 4;
    AIBoardState state;
    state.PopulateFrom(active, {false, true, false, false}, {{2, 2}, {2, 2}});
    ASSERT_EQ(state.PawnStates().size(), 3u);
    EXPECT_EQ(state.PawnStates()[0].PawnInstance, _b);  // the priority target, and nobody else of its side
    EXPECT_EQ(state.PawnStates()[1].PawnInstance, _c);  // the other side in full, in order
    EXPECT_EQ(state.PawnStates()[2].PawnInstance, _d);
    EXPECT_EQ(state.StaticBallPositions(), (AIBoardState::BallList{{2, 2}, {2, 2}}));  // one entry per ball
    EXPECT_EQ(state.ActionCount, 0);

    AIBoardState everyone;
    // Empty flags mean that nobody is a priority target, so all four pawns are kept. The empty
    // ball list still counts as filled.
    everyone.PopulateFrom(active, {}, {});
    ASSERT_EQ(everyone.PawnStates().size(), 4u);
    EXPECT_EQ(everyone.PawnStates()[0].DistanceTravelled, 0);
    EXPECT_TRUE(everyone.HasStaticBallPositions());

    AIBoardState bothSides;
    // Both sides are filtered here: _a and _b stay for Team1 and _d for Team2. _c is dropped,
    // which moves _d from index 3 to 2.
    bothSides.PopulateFrom(active, {true, true, false, true}, {});
    ASSERT_EQ(bothSides.PawnStates().size(), 3u);
    EXPECT_EQ(bothSides.PawnStates()[2].PawnInstance, _d);
}

class AIBoardStateOnBoard : public vtest::BoardFixture {};

// The live pawns stand on {1, 1} and {6, 6}, their simulated entries on {2, 2} and {4, 4}. Giving
// each pawn two different tiles shows which source the query reads.
TEST_F(AIBoardStateOnBoard, TraversableAndFreeAsksTheLiveBoardForTilesAndTheStateForPawns) {
    // Judging by the wall case below, the gutter on {3, 4} closes the edge between {3, 3} and {3,
    // 4}.
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{5, 5}}}, {"GuttersSouth", {{3, 4}}}}));
    PawnHandler* moved = SpawnPawn({1, 1}, Team::Team1);
    PawnHandler* fallen = SpawnPawn({6, 6}, Team::Team2);

    AIBoardState state;
    AIPawnState left;
    left.PawnInstance = moved;
    left.MapPos = {2, 2};  // walked off its live tile in the simulation
    left.HP = 3;
    AIPawnState knockedOut;
    knockedOut.PawnInstance = fallen;
    knockedOut.Team = Team::Team2;
    knockedOut.MapPos = {4, 4};
    knockedOut.HP = 0;
    state.SetPawnStates({left, knockedOut});

    struct Case {
        TilePos from;
        TilePos direction;
        bool free;
        const char* why;
    };
    // The tile asked about is from + direction. {1, 0} + {0, 1} is {1, 1} and {6, 5} + {0, 1} is
    // {6, 6}; both hold a live pawn but no simulated one, so both are free. {0, 3} + {-1, 0} is
    // {-1, 3}, outside the board.
    const Case cases[] = {
        {{1, 0}, {0, 1}, true, "the live pawn's tile, left in the simulation"},
        {{2, 1}, {0, 1}, false, "a simulated pawn stands there"},
        {{4, 3}, {0, 1}, false, "a knocked-out entry still stands there"},
        {{5, 4}, {0, 1}, false, "a blocked tile"},
        {{3, 3}, {0, 1}, false, "across a wall"},
        {{0, 3}, {-1, 0}, false, "off the board"},
        {{6, 5}, {0, 1}, true, "free in the simulation"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state.IsDirectionTraversableAndFree(c.from, c.direction), c.free) << c.why;
    }
}

} // namespace
} // namespace virel
