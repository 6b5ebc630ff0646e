// The firing routine: one firing at a time with the rest queued first in,
// first out, the board held as moving until the last one ends, firings cut
// short by knock-outs and destroyed pawns, the filters and the log lines of
// values no definition should hold.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/memoria/MemoriaFixture.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::MemoriaTypes;

glm::vec3 TileWorld(virel::TilePos tile) { return {static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)}; }

class MemoriaFiring : public MemoriaMatch {};

TEST_F(MemoriaFiring, TwoMemoriaOfOneEventFireInTurnAndHoldTheBoardUntilBothAreDone) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{1, 1}, {1, 5}},
                      {{2, 1}, {2, 5}}, {"KidForest", "KidForest"}));
    PawnHandler* first = At({1, 1});
    PawnHandler* second = At({1, 5});
    PawnHandler* firstEnemy = At({2, 1});
    PawnHandler* secondEnemy = At({2, 5});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(TeamOf(Team::Team1).front(), first) << "the team list fires in its own order";
    const MemoriaTypes shove = Define(3, Trigger::TurnEnd, Mod::AdjacentToMemoriaOwner, Filter::Enemy, Action::Knockback);
    Give(first, shove);
    Give(second, shove);
    events.clear();

    match->EndTurn(Team::Team1);
    // Both checks came with the one pre-end notice: the first fires, the second waits.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].owner, first);
    EXPECT_TRUE(memoria->FireMemoriaRoutineActive());
    EXPECT_EQ(memoria->QueuedMemoriaCount(), 1);
    EXPECT_TRUE(board->MovementOnBoardInProgress());

    bool secondStartedBeforeFirstPushEnded = false;
    bool boardReleasedEarly = false;
    std::size_t seen = fired.size();
    ASSERT_TRUE(RunUntil([&] {
        if (fired.size() != seen) {
            seen = fired.size();
            secondStartedBeforeFirstPushEnded = firstEnemy->MapPos() != TilePos(3, 1);
        }
        const bool done = fired.size() == 2 && secondEnemy->MapPos() == TilePos(3, 5) &&
                          !memoria->FireMemoriaRoutineActive();
        if (!done && !board->MovementOnBoardInProgress()) {
            boardReleasedEarly = true;
        }
        return done;
    }));
    EXPECT_FALSE(secondStartedBeforeFirstPushEnded);
    EXPECT_FALSE(boardReleasedEarly);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].owner, second);
    EXPECT_GT(fired[1].frame, fired[0].frame);
    EXPECT_EQ(firstEnemy->MapPos(), TilePos(3, 1)) << "pushed one tile away from the owner";
    EXPECT_NEAR(glm::distance(firstEnemy->transform()->position(), TileWorld({3, 1})), 0.0f, 1e-4f);
    // The turn end waited for both firings.
    EXPECT_TRUE(std::find(events.begin(), events.end(), "Started Team2") == events.end());
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == Team::Team2 && !match->IsTurnChangeInProgress; }));
    EXPECT_EQ(memoria->QueuedMemoriaCount(), 0);
}

TEST_F(MemoriaFiring, DisablingTheServiceDropsItsQueueAndReleasesTheBoard) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{1, 1}, {1, 5}},
                      {{2, 1}, {2, 5}}, {"KidForest", "KidForest"}));
    const MemoriaTypes shove = Define(3, Trigger::TurnEnd, Mod::AdjacentToMemoriaOwner, Filter::Enemy, Action::Knockback);
    Give(At({1, 1}), shove);
    Give(At({1, 5}), shove);
    match->EndTurn(Team::Team1);
    ASSERT_EQ(memoria->QueuedMemoriaCount(), 1);
    Frames(1);

    memoria->SetEnabled(false);
    EXPECT_FALSE(memoria->FireMemoriaRoutineActive());
    EXPECT_EQ(memoria->QueuedMemoriaCount(), 0);
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == Team::Team2 && !match->IsTurnChangeInProgress; }))
        << "the turn end is not held by a firing that can no longer run";
    EXPECT_EQ(fired.size(), 1u);
    At({1, 1})->HoldBall();
    EXPECT_FALSE(memoria->FireMemoriaRoutineActive()) << "a disabled service starts nothing";

    memoria->SetEnabled(true);
    Give(At({1, 1}), Define(4, Trigger::AnyBallGain, Mod::MemoriaOwner, Filter::EveryPawn, Action::GainAP));
    At({1, 1})->HoldBall();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(fired.size(), 2u);
}

// ---- Interrupted firings ------------------------------------------------------------------------

struct InterruptCase {
    const char* name;
    // "owner KO", "pending target KO", "current target KO" or "owner destroyed".
    std::string what;
};
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InterruptedFiring : public MemoriaMatch, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptedFiring, LeavesTheQueueServedAndTheBoardReleased) {
    const InterruptCase c = GetParam();
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{1, 1}, {5, 6}},
                      {{2, 1}, {1, 2}, {6, 1}}, {"KidForest", "KidForest", "KidForest"}));
    PawnHandler* owner = At({1, 1});
    PawnHandler* queued = At({5, 6});
    // Adjacent tiles are served (1, 2) before (2, 1).
    PawnHandler* current = At({1, 2});
    PawnHandler* pending = At({2, 1});
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(queued, nullptr);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(pending, nullptr);
    Give(owner, Define(3, Trigger::TurnEnd, Mod::AdjacentToMemoriaOwner, Filter::Enemy, Action::Knockback));
    Give(queued, Define(4, Trigger::TurnEnd, Mod::MemoriaOwner, Filter::EveryPawn, Action::Heal));
    queued->SetHP(queued->HP() - 1);
    const int queuedHP = queued->HP();

    match->EndTurn(Team::Team1);
    ASSERT_EQ(memoria->QueuedMemoriaCount(), 1);
    Frames(1);
    ASSERT_NE(current->transform()->position(), TileWorld({1, 2})) << "the first push is under way";
    engine::Ref<PawnHandler> ownerRef(owner);
    if (c.what == "owner KO") {
        owner->SetHP(0);
    } else if (c.what == "pending target KO") {
        pending->SetHP(0);
    } else if (c.what == "current target KO") {
        current->SetHP(0);
    } else {
        teams->DestroyPawn(owner);
    }

    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == Team::Team2 && !match->IsTurnChangeInProgress; }))
        << "the turn end was held for good";
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(memoria->FireMemoriaRoutineActive());
    EXPECT_EQ(memoria->QueuedMemoriaCount(), 0);
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    ASSERT_EQ(fired.size(), 2u) << "the queued firing was still served";
    EXPECT_EQ(fired[1].owner, queued);
    EXPECT_EQ(queued->HP(), queuedHP + 1);
    if (c.what == "pending target KO") {
        EXPECT_EQ(pending->MapPos(), TilePos(2, 1)) << "a knocked-out candidate is passed over";
        EXPECT_EQ(current->MapPos(), TilePos(1, 3));
    }
    if (c.what == "owner KO") {
        EXPECT_EQ(pending->MapPos(), TilePos(3, 1)) << "a knocked-out owner's firing goes on";
    }
    if (c.what == "owner destroyed") {
        EXPECT_FALSE(ownerRef);
        EXPECT_EQ(pending->MapPos(), TilePos(2, 1)) << "nothing more is done for a destroyed owner";
    }
}

INSTANTIATE_TEST_SUITE_P(Firing, InterruptedFiring,
                         ::testing::Values(InterruptCase{"OwnerKnockedOut", "owner KO"},
                                           InterruptCase{"PendingTargetKnockedOut", "pending target KO"},
                                           InterruptCase{"CurrentTargetKnockedOut", "current target KO"},
                                           InterruptCase{"OwnerDestroyed", "owner destroyed"}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

// ---- Filters ------------------------------------------------------------------------------------

TEST_F(MemoriaFiring, FiltersChooseAmongEveryPawnCandidate) {
    struct Case {
        const char* name;
        Filter filter;
        int team1Gain;
        int team2Gain;
    };
    const Case cases[] = {
        {"EveryPawn", Filter::EveryPawn, 1, 1}, {"Ally", Filter::Ally, 1, 0},       {"Enemy", Filter::Enemy, 0, 1},
        {"EmptyTiles", Filter::EmptyTiles, 0, 0}, {"NoFilter", Filter::NoFilter, 1, 1},
    };
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{1, 1}, {3, 3}},
                      {{5, 5}, {6, 6}}, {"KidForest", "KidForest"}));
    PawnHandler* owner = At({1, 1});
    const std::vector<PawnHandler*> all = teams->GetAllActivePawns();
    ASSERT_EQ(all.size(), 4u);
    int slot = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Give(owner, Define(slot++, Trigger::AnyBallGain, Mod::EveryoneIncludingYou, c.filter, Action::GainAP));
        std::vector<int> before;
        for (PawnHandler* pawn : all) {
            before.push_back(pawn->AP());
        }
        owner->HoldBall();
        ASSERT_TRUE(Settle());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const int gain = all[i]->PawnTeam == Team::Team1 ? c.team1Gain : c.team2Gain;
            EXPECT_EQ(all[i]->AP(), before[i] + gain) << all[i]->gameObject()->name();
        }
    }
}

TEST_F(MemoriaFiring, NoFilterPawnActionAffectsEveryAdjacentPawnOfEitherTeam) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{3, 3}, {3, 4}},
                      {{4, 3}, {2, 2}, {6, 6}}, {"KidForest", "KidForest", "KidForest"}));
    PawnHandler* owner = At({3, 3});
    Give(owner, Define(3, Trigger::AnyBallGain, Mod::AdjacentToMemoriaOwner, Filter::NoFilter, Action::GainAP));
    std::vector<std::pair<PawnHandler*, int>> expected;
    for (PawnHandler* pawn : teams->GetAllActivePawns()) {
        const bool adjacent = pawn != owner && std::abs(pawn->MapPos().x - 3) <= 1 && std::abs(pawn->MapPos().y - 3) <= 1;
        expected.emplace_back(pawn, pawn->AP() + (adjacent ? 1 : 0));
    }
    owner->HoldBall();
    ASSERT_TRUE(Settle());
    for (const auto& [pawn, ap] : expected) {
        EXPECT_EQ(pawn->AP(), ap) << pawn->gameObject()->name() << " on " << virel::ToText(pawn->MapPos());
    }
    EXPECT_EQ(Posts("Play_TestMemoria"), 3u) << "the sound is posted on each of the three neighbours";
}

// ---- Values no definition should hold -------------------------------------------------------------

TEST_F(MemoriaFiring, UndefinedFiltersAndActionsAreLoggedAndTheFiringStillEnds) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, {{5, 5}}, {"KidForest"}));
    PawnHandler* owner = FirstOf(Team::Team1);
    PawnHandler* enemy = FirstOf(Team::Team2);
    struct Case {
        Filter filter;
        Action action;
        const char* line;
    };
    const Case cases[] = {
        {static_cast<Filter>(9), Action::GainAP, "CheckMemoriaFilter called with undefined filter : 9"},
        {Filter::NoFilter, static_cast<Action>(40), "ApplyPawnAction was called with a non defined action 40"},
    };
    int slot = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Give(owner, Define(slot++, Trigger::AnyBallGain, Mod::MemoriaOwner, c.filter, c.action));
        const int ap = owner->AP();
        owner->HoldBall();
        EXPECT_TRUE(AnyContains(_log.errors(), c.line));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(owner->AP(), ap);
    }
    // A pawn action handed to the tile routine.
    const MemoriaTypes heal = Define(30, Trigger::AnyBallGain, Mod::MemoriaOwner, Filter::NoFilter, Action::Heal);
    engine::Routine direct = memoria->ApplyTileAction(table->GetMemoria(heal), engine::Ref<PawnHandler>(owner), {3, 3});
    while (direct.MoveNext()) {
    }
    EXPECT_TRUE(AnyContains(_log.errors(), "ApplyTileAction was called with a non defined action Heal"));
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_EQ(enemy->HP(), enemy->MaxHP());
}

TEST_F(MemoriaFiring, AFiringThatNeedsAnAbsentOtherPawnStillReleasesTheBoard) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, {{5, 5}}, {"KidForest"}));
    PawnHandler* owner = FirstOf(Team::Team1);
    Give(owner, Define(3, Trigger::AnyBallGain, Mod::AdjacentToOther, Filter::NoFilter, Action::GainAP));
    const int ap = owner->AP();
    owner->HoldBall();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].other, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress(); }, 5));
    EXPECT_FALSE(memoria->FireMemoriaRoutineActive());
    EXPECT_EQ(owner->AP(), ap);
}

} // namespace
} // namespace vtest
