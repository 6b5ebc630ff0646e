// The abilities that change a board rule for their pawn: the ball defender's
// one deflection per opposing turn, the melee attacker (and its simulation),
// the pawn that holds no ball, the jumper and the boss fragment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/AbilityComponents/BallDefenderAbility.h"
#include "game/AbilityComponents/CannotHoldBallAbility.h"
#include "game/AbilityComponents/DamageCharactersOnKO.h"
#include "game/AbilityComponents/JumpAbility.h"
#include "game/AbilityComponents/MeleeAttackAbility.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/abilities_rules/RulesFixture.h"
#include "tests/support/AbilitySupport.h"

namespace rules {
namespace {

using virel::BallDefenderAbility;
using virel::MeleeAttackAbility;

// The pawns on (1, 3) and (2, 3) are side by side, so a melee blow between them needs no move
// first. The other two stand clear of row 3.
constexpr const char* kDuel = R"({
    "PlayerStartTiles": [[1, 3], [5, 1]],
    "OpponentStartTiles": [[2, 3], [6, 6]],
    "OpponentTeams": [{"Team": ["KidForest", "KidForest"]}],
    "BallTiles": []})";

class BallDefender : public RulesMatch {
protected:
    void SetUp() override {
        RulesMatch::SetUp();
        Open({CharacterTypes::Virel, CharacterTypes::Lu}, kDuel);
        defender = At({1, 3});
        attacker = At({2, 3});
        ASSERT_NE(defender, nullptr);
        ASSERT_NE(attacker, nullptr);
        ability = Ability<BallDefenderAbility>(defender, AbilityTypes::BallDefender);
        ASSERT_NE(ability, nullptr);
        ASSERT_NE(Ability<MeleeAttackAbility>(attacker, AbilityTypes::MeleeAttack), nullptr);
        ability->OnDeflected().Add([this] { ++deflected; });
        // Keeps the defender's announcements in order, so the tests can check both the full
        // sequence and the newest entry.
        virel::AbilityEvents::BallDeflectStatusUpdated.Add([this](PawnHandler* who, bool ready) {
            if (who == defender) {
                status.push_back(ready);
            }
        });
    }

    // A null effect counts as not shown. The negative checks would therefore pass without an
    // effect at all, and it is the positive check after arming that proves one exists.
    bool ReadyShown() const { return ability->ReadyEffect() != nullptr && ability->ReadyEffect()->activeSelf(); }

    PawnHandler* defender = nullptr;
    PawnHandler* attacker = nullptr;
    BallDefenderAbility* ability = nullptr;
    int deflected = 0;
    std::vector<bool> status;
};

TEST_F(BallDefender, EndingTheTurnWithTheBallDeflectsTheFirstOpposingHitOnly) {
    defender->HoldBall();
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(ability->CanDeflect());
    EXPECT_TRUE(ReadyShown());
    EXPECT_EQ(status, (std::vector<bool>{true}));

    const int hp = defender->HP();
    Melee(attacker, defender);
    EXPECT_EQ(defender->HP(), hp) << "the first blow is turned away";
    EXPECT_EQ(deflected, 1);
    EXPECT_FALSE(ability->CanDeflect());
    EXPECT_FALSE(ReadyShown());

    Melee(attacker, defender);
    // This is still the same opposing turn, so the spent deflection is not renewed: HP falls from
    // hp to hp - 1 and the deflection count stays at 1.
    EXPECT_EQ(defender->HP(), hp - 1) << "the second blow of the same turn lands";
    EXPECT_EQ(deflected, 1);

    // Its own turn disarms it, whatever it holds.
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(ability->DeflectActive());
    EXPECT_EQ(ability->DeflectionsThisTurn(), 0);
}

TEST_F(BallDefender, AThrownBallIsTurnedAwayToo) {
    defender->HoldBall();
    ASSERT_TRUE(EndTurnAndWait());
    PawnHandler* thrower = At({6, 6});
    ASSERT_NE(thrower, nullptr);
    // From (5, 3) the throw runs four tiles along row 3 to the defender on (1, 3). The attacker on
    // (2, 3) would be in its way, so it has to move before the line of fire is checked.
    Place(thrower, {5, 3});
    thrower->HoldBall();
    int announced = 0;
    // Another pawn would add 100, so a total of 1 means one event and that for the defender.
    virel::AbilityEvents::BallDeflected.Add([&](PawnHandler* who) { announced += who == defender ? 1 : 100; });
    ASSERT_NE(At({2, 3}), nullptr);
    // Clear the line: the melee pawn steps aside.
    Place(attacker, {2, 6});
    ASSERT_TRUE(virel::ThrowHelper::PawnCanHitPawn(thrower, defender));
    const int hp = defender->HP();
    Run(board->ThrowBall(virel::ThrowHelper::MakeAimData({5, 3}, {1, 3}, thrower, 1.0f)));
    EXPECT_EQ(defender->HP(), hp);
    EXPECT_EQ(deflected, 1);
    EXPECT_EQ(announced, 1);
}

TEST_F(BallDefender, WithoutABallOrWhileLockedNothingIsDeflected) {
    struct Case {
        const char* name;
        bool holdsBall;
        int lockTurns;
    };
    for (const Case& c : {Case{"no ball", false, 0}, Case{"caged", true, 3}}) {
        SCOPED_TRACE(c.name);
        if (c.holdsBall) {
            defender->HoldBall();
        }
        // The lock is set before the turn ends because that is when readiness is decided. The
        // caged row does hold a ball and is refused all the same, so the lock outweighs the ball.
        defender->SetTurnsBeforeUnlock(c.lockTurns);
        ASSERT_TRUE(EndTurnAndWait());
        EXPECT_FALSE(ability->CanDeflect());
        EXPECT_FALSE(ReadyShown());
        ASSERT_FALSE(status.empty());
        // The list is not cleared between the two cases, so it is the newest entry that speaks for
        // this one. Not being ready is announced as well, as false.
        EXPECT_FALSE(status.back());
        const int hp = defender->HP();
        Melee(attacker, defender);
        EXPECT_EQ(defender->HP(), hp - 1);
        EXPECT_EQ(deflected, 0);
        // Ends the opposing turn so that the next case starts on the defender's own, then removes
        // lock and ball and refills the attacker's points. The cases share one board, so whatever
        // stayed in place would carry over into the next.
        ASSERT_TRUE(EndTurnAndWait());
        defender->SetTurnsBeforeUnlock(0);
        defender->SetIsHoldingBall(false);
        attacker->SetAPToFull(true);
    }
}

class MeleeFighter : public RulesMatch {
protected:
    void SetUp() override {
        RulesMatch::SetUp();
        Open({CharacterTypes::Virel, CharacterTypes::Lu}, kDuel);
        fighter = At({1, 3});
        ASSERT_NE(fighter, nullptr);
        ability = Ability<MeleeAttackAbility>(fighter, AbilityTypes::MeleeAttack);
        ASSERT_NE(ability, nullptr);
    }

    PawnHandler* fighter = nullptr;
    MeleeAttackAbility* ability = nullptr;
};

TEST_F(MeleeFighter, TheBlowCostsOnePointAndDoesTheAttackDamage) {
    PawnHandler* target = At({2, 3});
    const int hp = target->HP();
    const int ap = fighter->AP();
    int announced = 0;
    virel::AbilityEvents::MeleeAttack.Add([&](PawnHandler* by, PawnHandler* on) {
        // The conditional is worked out before the addition, so both pawns must match for the
        // event to add 1. A blow with the two swapped would add 100.
        announced += by == fighter && on == target ? 1 : 100;
    });
    Melee(fighter, target);
    EXPECT_EQ(target->HP(), hp - ability->AttackDamage());
    // Pins the number itself, since the HP check above would also pass if the attack damage were 0
    // and the target lost nothing.
    EXPECT_EQ(ability->AttackDamage(), 1);
    EXPECT_EQ(fighter->AP(), ap - 1);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(fighter->CanHoldBall()) << "a melee fighter never holds a ball";
}

TEST_F(MeleeFighter, ADiagonalTargetIsRefusedAndTakesNoDamage) {
    expectedErrors.push_back("but was not adjacent");
    PawnHandler* target = At({2, 3});
    // The tile (2, 4) is one column and one row away from (1, 3), and such a diagonal neighbour
    // does not count as adjacent.
    Place(target, {2, 4});
    const int hp = target->HP();
    Melee(fighter, target);
    EXPECT_EQ(target->HP(), hp);
    EXPECT_FALSE(board->MovementOnBoardInProgress());
}

TEST_F(MeleeFighter, TheSimulationAgreesWithTheRealBlow) {
    struct Case {
        const char* name;
        TilePos target;
        int targetHP;  // -1 keeps the pawn's own
    };
    // The rows share one board and build on each other. The target loses HP in the first, then is
    // set to 1 HP and knocked out in the second, so these two cannot change places. The third aims
    // at a tile where nobody stands.
    const Case cases[] = {
        {"sturdy target", {2, 3}, -1},
        {"target knocked out", {2, 3}, 1},
        {"empty tile", {1, 4}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PawnHandler* target = At(c.target);
        // For the empty tile At returns null, so the HP override is skipped, and the simulation
        // and the blow both run without a target.
        if (target != nullptr && c.targetHP > 0) {
            target->SetHP(c.targetHP);
        }
        virel::AIBoardState before;
        before.PopulateFromBoard();
        const int actor = IndexOf(before, fighter);
        ASSERT_GE(actor, 0);
        // The simulation works from a state taken before the real blow and returns a new one. The
        // live pawn has not paid yet, so comparing its points with the old state shows that the
        // input was not changed.
        const virel::AIBoardState simulated = ability->ProcessAIBoardState(before, c.target, actor);
        EXPECT_EQ(before.PawnStates()[actor].AP, fighter->AP()) << "the planner's state is untouched";

        Melee(fighter, target);
        ExpectBoardMatches(simulated, c.name);
        fighter->SetAPToFull(true);
    }
}

class BallLess : public RulesMatch {};

TEST_F(BallLess, StoppingOnARestingBallLeavesItOrPushesItAway) {
    Open({CharacterTypes::Virel}, R"({
        "PlayerStartTiles": [[1, 1]],
        "OpponentStartTiles": [[6, 6]],
        "OpponentTeams": [{"Team": ["KidForest"]}],
        "BallTiles": [[1, 3], [1, 5]]})");
    PawnHandler* pawn = At({1, 1});
    auto* ability = Ability<virel::CannotHoldBallAbility>(pawn, AbilityTypes::CannotHoldBall);
    ASSERT_NE(ability, nullptr);
    struct Case {
        bool displace;
        TilePos ballTile;
    };
    for (const Case& c : {Case{false, {1, 3}}, Case{true, {1, 5}}}) {
        SCOPED_TRACE(c.displace ? "displacing" : "leaving");
        Configure(ability, engine::Json{{"_displaceBall", c.displace}});
        Run(board->MovePawnToTile(pawn, c.ballTile, false));
        ASSERT_EQ(pawn->MapPos(), c.ballTile);
        EXPECT_FALSE(pawn->IsHoldingBall());
        const bool stillThere = !board->GetBallsOnMapPos(c.ballTile).ToList().empty();
        EXPECT_EQ(stillThere, !c.displace);
        // Leaving keeps the ball under the pawn, while displacing must put it on some other tile,
        // so two balls have to be found either way.
        EXPECT_EQ(board->GetTilesWithStaticBalls().ToList().size(), 2u) << "no ball is lost";
        pawn->SetAPToFull(true);
    }
}

class Jump : public RulesMatch {
protected:
    // A tile's far sides are closed by its neighbours' gutters: the west gutter of (7, 6) is the
    // east wall of (6, 6), and the south gutter of (6, 7) closes the side towards row 7. Row 2 has
    // no gap, since seven blocks and the pawn on (3, 2) fill columns 0 to 7.
    void SetUp() override {
        RulesMatch::SetUp();
        // Row 2 is blocked but for a pawn on (3, 2); tile (6, 6) is walled in on all four sides.
        Open({CharacterTypes::Virel}, R"({
            "PlayerStartTiles": [[1, 0]],
            "OpponentStartTiles": [[3, 2]],
            "OpponentTeams": [{"Team": ["KidForest"]}],
            "BallTiles": [],
            "BlockedTiles": [[0, 2], [1, 2], [2, 2], [4, 2], [5, 2], [6, 2], [7, 2]],
            "GuttersSouth": [[6, 6], [6, 7]],
            "GuttersWest": [[6, 6], [7, 6]]})");
        jumper = At({1, 0});
        ASSERT_NE(jumper, nullptr);
        ability = Ability<virel::JumpAbility>(jumper, AbilityTypes::Jump);
        ASSERT_NE(ability, nullptr);
    }
    bool Offered(TilePos tile) {
        const std::vector<TilePos> tiles = jumper->GetMovableTiles();
        return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
    }

    PawnHandler* jumper = nullptr;
    virel::JumpAbility* ability = nullptr;
};

TEST_F(Jump, OneMoveReachesTilesBeyondPawnsAndBlocksButNotBeyondWalls) {
    EXPECT_TRUE(Offered({1, 5})) << "only routes across the blocked row lead there";
    EXPECT_TRUE(Offered({3, 3})) << "or across the pawn";
    EXPECT_FALSE(Offered({6, 6})) << "walled in";
    EXPECT_FALSE(Offered({2, 2})) << "a blocked tile is no landing place";
    EXPECT_FALSE(Offered({3, 2})) << "nor an occupied one";

    const int ap = jumper->AP();
    // Records one entry for each move event of the jumper. Comparing the whole list shows that the
    // trip from row 0 to row 5 was reported once, and not tile by tile.
    std::vector<bool> moves;
    board->OnPawnMoved.Add([&](PawnHandler* who, bool teleported) {
        if (who == jumper) {
            moves.push_back(teleported);
        }
    });
    Run(board->MovePawnToTile(jumper, {1, 5}, false));
    EXPECT_EQ(jumper->MapPos(), TilePos(1, 5));
    EXPECT_EQ(jumper->AP(), ap - 1);
    EXPECT_EQ(moves, (std::vector<bool>{true})) << "placed, not walked";
    // The old tile has to be vacated, or the board would list the jumper in two places.
    EXPECT_EQ(At({1, 0}), nullptr);

    board->Undo();
    Frames(2);
    EXPECT_EQ(jumper->MapPos(), TilePos(1, 0));
    EXPECT_EQ(jumper->AP(), ap);
}

TEST_F(Jump, AJumpOntoABlockedTileIsRefused) {
    expectedErrors.push_back("MovePawnToTile was for a non movable tile");
    const int ap = jumper->AP();
    const int snapshots = board->SnapShotCount();
    Run(board->MovePawnToTile(jumper, {2, 2}, false));
    EXPECT_EQ(jumper->MapPos(), TilePos(1, 0));
    EXPECT_EQ(jumper->AP(), ap);
    // A snapshot stored for a refused move would make the next Undo step back to an identical
    // board.
    EXPECT_EQ(board->SnapShotCount(), snapshots);
}

class BossFragment : public RulesMatch {};

TEST_F(BossFragment, ItsKnockOutHitsEachListedPawnOnceEvenAnInvulnerableOne) {
    Open({CharacterTypes::Virel, CharacterTypes::Lu}, R"({
        "PlayerStartTiles": [[1, 1], [3, 1]],
        "OpponentStartTiles": [[2, 6], [4, 6], [6, 6]],
        "OpponentTeams": [{"Team": ["KidForest", "KidForestSprinter", "KidForest"]}],
        "BallTiles": []})");
    PawnHandler* fragment = At({2, 6});
    PawnHandler* boss = At({6, 6});
    PawnHandler* bystander = At({4, 6});
    PawnHandler* heroine = nullptr;
    PawnHandler* ally = nullptr;
    // The conditional picks which of the two variables receives the pawn. This works because the
    // side has just two pawns, one of them Virel; with a third, a later pawn would overwrite an
    // earlier one.
    for (PawnHandler* pawn : TeamOf(Team::Team1)) {
        (pawn->CharacterType == CharacterTypes::Virel ? heroine : ally) = pawn;
    }
    ASSERT_TRUE(fragment && boss && bystander && heroine && ally);
    auto* ability = vtest::GiveAbility<virel::DamageCharactersOnKO>(fragment);
    // The fragment is a KidForest like the boss, so the list names its own type too, and the final
    // count checks that it is left out. Configure comes before Init, so Init runs with the list in
    // place.
    Configure(ability, engine::Json{{"_characterTypesToDamage", {"KidForest", "Virel"}}});
    ability->Init(fragment);
    boss->IsInvulnerable = true;
    const int bossHP = boss->HP();
    const int heroineHP = heroine->HP();
    const int allyHP = ally->HP();
    const int bystanderHP = bystander->HP();
    std::vector<std::string> damaged;
    board->OnPawnDamaged.Add([&](PawnHandler* pawn, int amount) {
        damaged.push_back(pawn->gameObject()->name() + " " + std::to_string(amount));
    });

    ASSERT_TRUE(KnockOut(fragment));
    EXPECT_EQ(boss->HP(), bossHP - 1);
    EXPECT_TRUE(boss->IsInvulnerable) << "the protection is put back";
    EXPECT_EQ(heroine->HP(), heroineHP - 1);
    EXPECT_EQ(ally->HP(), allyHP);
    // The bystander is a KidForestSprinter, a character type of its own, so listing KidForest does
    // not reach it despite the similar name.
    EXPECT_EQ(bystander->HP(), bystanderHP);
    EXPECT_EQ(damaged.size(), 2u) << "the knocked-out fragment itself is not hit again";
}

TEST_F(BossFragment, UnknownCharacterNamesAreLoggedAndSkipped) {
    expectedErrors.push_back("holds an unknown character");
    vtest::LogRecorder log;
    auto* ability = engine::GameObject::Create("Fragment")->AddComponent<virel::DamageCharactersOnKO>();
    Configure(ability, engine::Json{{"_characterTypesToDamage", {"Mum", "Nobody", 35, 9999}}});
    // Names and numbers are both accepted: "Mum" and 35 yield the same character, and the
    // duplicate is kept. "Nobody" and 9999 are dropped with one error each, which makes the two
    // errors counted below.
    EXPECT_EQ(ability->CharacterTypesToDamage(),
              (std::vector<CharacterTypes>{CharacterTypes::Mum, CharacterTypes::Mum}));
    EXPECT_EQ(log.errors().size(), 2u);
}

} // namespace
} // namespace rules
