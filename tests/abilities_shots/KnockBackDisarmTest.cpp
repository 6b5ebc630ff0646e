// The knock-back throw: where a hit pawn is shoved, its ball knocked loose,
// and the cases where it stays or keeps the ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/AbilityComponents/KnockBackDisarmAbility.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "tests/abilities_shots/ShotsMatch.h"

namespace vtest {
namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::KnockBackDisarmAbility;
using virel::PawnHandler;
using virel::TilePos;
using virel::ToText;

// Most tests feed a hit straight to the board with a chosen velocity and look at the shove, the
// dropped ball and the announcement. One test near the end makes a real throw through the same
// path.
class KnockBack : public ShotsMatch {
protected:
    // The heroine on (1, 3) with the ability; kids on (3, 3), (4, 4), (0, 0) and (1, 0);
    // a training dummy on (5, 6).
    void SetUp() override {
        ShotsMatch::SetUp();
        ShotsLayout layout;
        layout.players = {{1, 3}};
        layout.opponents = {{3, 3}, {4, 4}, {0, 0}, {1, 0}, {5, 6}};
        // The types pair with the opponent tiles by position, so the fifth entry puts the dummy on
        // (5, 6). It is the pawn that cannot be moved.
        layout.opponentTypes = {"KidStreet", "KidStreet", "KidStreet", "KidStreet", "DummyThreeHP"};
        ASSERT_TRUE(Start(layout));
        thrower = At({1, 3});
        ASSERT_NE(thrower, nullptr);
        ability = Equip<KnockBackDisarmAbility>(thrower, AbilityTypes::KnockBackDisarm);
        ASSERT_NE(ability, nullptr) << "the shipped template carries the ability";
        AbilityEvents::KnockBackDisarmed.Add(this, [this](PawnHandler* by, PawnHandler* target) {
            // The tile is read when the event fires. Tests that shove a pawn from (3, 3) to (4, 3)
            // expect "(3, 3)" here, so the announcement has to come before the pawn's board
            // position changes.
            disarmed.push_back((by == thrower ? "thrower:" : "other:") + ToText(target->MapPos()));
        });
    }

    // This skips the flight and reports the hit directly, so the test chooses the exact velocity.
    // The last argument marks it as the first hit of the throw.
    void Hit(PawnHandler* target, glm::vec3 velocity) { board->ShotHitEnemyPawn(thrower, target, velocity, true); }

    PawnHandler* thrower = nullptr;
    KnockBackDisarmAbility* ability = nullptr;
    std::vector<std::string> disarmed;
};

struct PushCase {
    const char* name;
    TilePos start;
    glm::vec3 velocity;
    std::vector<TilePos> walls;
    // Tiles that another shove is already filling. They are refused as if occupied, although
    // nothing stands on them yet.
    std::vector<TilePos> ignored;
    // When no tile is found the destination is expected to equal the start, so a caller can tell
    // from either value that the pawn stays.
    bool found;
    TilePos destination;
};

// Velocity z maps to tile y. The larger component gives the first direction and the other the side
// tried next, with north as the side when z is 0. The side opposite that is tried only near the
// axis: (4, 0, -0.4) is about 6 degrees off and may go north, (4, 0, -2) is about 27 degrees off
// and stays.
TEST_F(KnockBack, PushDestinationFollowsTheBallThenSidesThenTheNearAxisOpposite) {
    const std::vector<PushCase> cases = {
        {"along +x onto a free tile", {5, 2}, {4, 0, 0}, {}, {}, true, {6, 2}},
        {"east walled, no z: north", {5, 2}, {4, 0, 0}, {{6, 2}}, {}, true, {5, 3}},
        {"east walled, z below 0: south", {5, 2}, {4, 0, -1.5f}, {{6, 2}}, {}, true, {5, 1}},
        {"east and south walled, 6 degrees off the axis: north", {5, 2}, {4, 0, -0.4f}, {{6, 2}, {5, 1}}, {}, true, {5, 3}},
        {"east and south walled, 27 degrees off the axis: stays", {5, 2}, {4, 0, -2}, {{6, 2}, {5, 1}}, {}, false, {5, 2}},
        {"east and north walled, on the axis: south", {5, 2}, {4, 0, 0}, {{6, 2}, {5, 3}}, {}, true, {5, 1}},
        {"three sides walled", {5, 2}, {4, 0, 0}, {{6, 2}, {5, 3}, {5, 1}}, {}, false, {5, 2}},
        {"diagonal, larger z: along z", {5, 2}, {2, 0, 3}, {}, {}, true, {5, 3}},
        {"diagonal, z first blocked: along x", {5, 2}, {-2, 0, -3}, {{5, 1}}, {}, true, {4, 2}},
        {"the first choice is being filled by another shove", {5, 2}, {4, 0, 0}, {}, {{6, 2}}, true, {5, 3}},
        {"the board's edge counts as a wall", {7, 2}, {4, 0, 0}, {}, {}, true, {7, 3}},
        {"a pawn on the first choice", {4, 6}, {4, 0, 0}, {}, {}, true, {4, 7}},
        {"no velocity: north", {5, 2}, {0, 0, 0}, {}, {}, true, {5, 3}},
    };
    for (const PushCase& c : cases) {
        // Walls are added for one row and taken away at its end, so a row never sees another's.
        // The checks between are expectations, which carry on after a failure and let the removal
        // run.
        for (const TilePos& wall : c.walls) board->RegisterObstacle(wall);
        // The destination starts at a tile off the board, so a call that failed to write it, even
        // when it finds nothing, would show up in the comparison.
        TilePos destination{-9, -9}, primary, secondary, third;
        const bool found = KnockBackDisarmAbility::CalculatePushDestination(c.start, c.velocity, destination, primary,
                                                                            secondary, third, c.ignored);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(destination, c.destination) << c.name << ": got " << ToText(destination);
        EXPECT_EQ(third, -secondary) << c.name;
        // The first direction is a single step along one axis in each row, including the one with
        // zero velocity.
        EXPECT_EQ(std::abs(primary.x) + std::abs(primary.y), 1) << c.name;
        EXPECT_EQ(primary.x * secondary.x + primary.y * secondary.y, 0) << c.name << ": the two sides are perpendicular";
        for (const TilePos& wall : c.walls) board->DeRegisterObstacle(wall, false);
    }
}

// The checks before the first frame cover what must happen within the hit itself: the ball is
// down, the event is out, the destination is reserved and the undo history is gone. The later ones
// cover the animated move.
TEST_F(KnockBack, AHitPawnIsShovedAlongTheBallAndItsBallStaysWhereItStood) {
    PawnHandler* kid = At({3, 3});
    kid->HoldBall();
    // The snapshot exists just so that the hit has something to discard. Without it, a count of 0
    // afterwards would prove nothing.
    board->PushNewUndoSnapShot();
    ASSERT_EQ(board->SnapShotCount(), 1);

    Hit(kid, {6, 0, 0});
    EXPECT_FALSE(kid->IsHoldingBall());
    EXPECT_EQ(BallTiles(), std::vector<TilePos>({{3, 3}}));
    EXPECT_EQ(disarmed, std::vector<std::string>({"thrower:(3, 3)"}));
    EXPECT_TRUE(board->MovementOnBoardInProgress()) << "the shove counts as movement for the thrower";
    EXPECT_EQ(board->SnapShotCount(), 0) << "a shove cannot be undone";
    // The destination is listed while the shove runs, which is what keeps a second shove off it,
    // and the list must be empty again once the pawn has arrived.
    EXPECT_EQ(ability->ActivelyPushedTiles(), std::vector<TilePos>({{4, 3}}));

    Frames(1);
    engine::GameObject* push = ability->TargetPushVFXInstance();
    ASSERT_NE(push, nullptr);
    EXPECT_TRUE(push->activeSelf()) << "the push effect runs with the shove";
    const float x = kid->transform()->position().x;
    EXPECT_GT(x, 3.0f);
    EXPECT_LT(x, 4.0f) << "the shove is animated, not a jump";

    ASSERT_TRUE(RunUntilStill());
    EXPECT_EQ(kid->MapPos(), TilePos(4, 3));
    // Board lookup, pawn position and transform are checked separately, since the move has to
    // update each of them.
    EXPECT_EQ(At({4, 3}), kid);
    EXPECT_EQ(At({3, 3}), nullptr);
    EXPECT_FLOAT_EQ(kid->transform()->position().x, 4.0f);
    EXPECT_FLOAT_EQ(kid->transform()->position().z, 3.0f);
    EXPECT_EQ(kid->HP(), 4) << "the hit's own damage";
    EXPECT_FALSE(push->activeSelf());
    EXPECT_TRUE(ability->ActivelyPushedTiles().empty());
    EXPECT_EQ(BallTiles(), std::vector<TilePos>({{3, 3}}));
}

// The velocity points along +z, so the pawn goes from (3, 3) to (3, 4). The announcement is
// expected even though there was no ball to knock loose.
TEST_F(KnockBack, APawnWithoutABallIsShovedAndAnnounced) {
    PawnHandler* kid = At({3, 3});
    Hit(kid, {0, 0, 5});
    ASSERT_TRUE(RunUntilStill());
    EXPECT_EQ(kid->MapPos(), TilePos(3, 4));
    EXPECT_TRUE(BallTiles().empty());
    EXPECT_EQ(disarmed.size(), 1u);
}

TEST_F(KnockBack, APawnKnockedOutByTheHitIsNotShovedAndLeavesNoTrace) {
    PawnHandler* kid = At({3, 3});
    // With one hit point left, the hit's own damage is enough to knock the pawn out.
    kid->SetNewHP(5, 1);
    kid->HoldBall();
    // A knock-out quicker than the shove and its linger.
    kid->DeathDuration = 0.1f;
    const int opponents = teams->GetCurrentPawnCountForTeam(virel::Team::Team2);
    Hit(kid, {6, 0, 0});
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress() && !teams->AreDeadPawnsPendingCleanUp(); }, 600));
    // The extra frames give a shove that started by mistake time to finish, so that a pawn
    // registered late on (4, 3) would be caught by the checks below.
    Frames(40);
    EXPECT_EQ(teams->GetCurrentPawnCountForTeam(virel::Team::Team2), opponents - 1);
    EXPECT_EQ(At({3, 3}), nullptr);
    EXPECT_EQ(At({4, 3}), nullptr) << "a knocked-out pawn must not stay registered on the board";
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 3}), virel::BoardMovableState::Movable);
    EXPECT_EQ(BallTiles(), std::vector<TilePos>({{3, 3}})) << "the knock-out leaves the ball where the pawn stood";
    EXPECT_TRUE(disarmed.empty());
}

TEST_F(KnockBack, TwoPawnsOfOneFlightNeverShareTheirDestination) {
    PawnHandler* first = At({3, 3});
    PawnHandler* second = At({4, 4});
    Hit(first, {6, 0, 0});
    // No frame passes between the hits, so the first shove is still under way. The second pawn is
    // pushed south from (4, 4) toward (4, 3), finds it reserved, and with no x in its velocity
    // takes the east side, (5, 4).
    Hit(second, {0, 0, -6});
    ASSERT_TRUE(RunUntilStill());
    EXPECT_EQ(first->MapPos(), TilePos(4, 3));
    EXPECT_EQ(second->MapPos(), TilePos(5, 4)) << "its first choice (4, 3) was taken by the first shove";
}

// A pawn that may not move is still disarmed. Its ball goes one step against the velocity, from
// (3, 3) to (2, 3), and not under the pawn as it does in a shove, because the pawn still stands
// there.
TEST_F(KnockBack, ALockedPawnStaysAndDropsItsBallTowardTheThrower) {
    PawnHandler* kid = At({3, 3});
    kid->HoldBall();
    kid->SetTurnsBeforeUnlock(1);
    Hit(kid, {6, 0, 0});
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_EQ(kid->MapPos(), TilePos(3, 3));
    EXPECT_FALSE(kid->IsHoldingBall());
    EXPECT_EQ(BallTiles(), std::vector<TilePos>({{2, 3}}));
    EXPECT_EQ(disarmed, std::vector<std::string>({"thrower:(3, 3)"}));
}

TEST_F(KnockBack, AnImmovablePawnDropsItsBallOnTheFirstFreeReverseSide) {
    PawnHandler* dummy = At({5, 6});
    ASSERT_TRUE(dummy->Immovable());
    dummy->HoldBall();
    // West (toward the thrower) walled: the side opposite the secondary (south) gets the ball.
    board->RegisterObstacle({4, 6});
    // Velocity (6, 0, 0.5) makes east the first direction and north the second. The ball tries
    // their reverses in turn: west (4, 6) is walled, so it lands south on (5, 5).
    Hit(dummy, {6, 0, 0.5f});
    EXPECT_EQ(dummy->MapPos(), TilePos(5, 6));
    EXPECT_EQ(BallTiles(), std::vector<TilePos>({{5, 5}}));
    EXPECT_EQ(disarmed.size(), 1u);
}

TEST_F(KnockBack, APawnWithNowhereToGoAndNowhereToDropKeepsItsBallSilently) {
    PawnHandler* cornered = At({0, 0});
    cornered->HoldBall();
    // West and south are off the board, north is walled, east holds a pawn.
    board->RegisterObstacle({0, 1});
    // Flying west with no z, the shove tries west, north and south, and none is open. The drop
    // then finds no free side either, so the ball stays in hand and nothing is announced.
    Hit(cornered, {-6, 0, 0});
    Frames(3);
    EXPECT_EQ(cornered->MapPos(), TilePos(0, 0));
    EXPECT_TRUE(cornered->IsHoldingBall());
    EXPECT_TRUE(BallTiles().empty());
    EXPECT_TRUE(disarmed.empty());
    EXPECT_FALSE(board->MovementOnBoardInProgress());
}

// The ball can bounce and hit again after the first contact, so the checks use bounds: at least
// one tile east, below 5 hit points, and only the first announcement compared by text.
TEST_F(KnockBack, ARealThrowShovesItsTargetAlongTheFlight) {
    AddGroundAndEastWall();
    PawnHandler* kid = At({3, 3});
    kid->HoldBall();
    thrower->HoldBall();
    const int ap = thrower->AP();
    int completed = 0;
    board->OnPawnThrowBallComplete.Add(this, [&](PawnHandler* who) { completed += who == thrower; });
    board->StartCoroutine(board->ThrowBall(virel::ThrowAimData(thrower, 0.0f, 1.0f, nullptr)));
    ASSERT_TRUE(RunUntil([&] { return completed > 0 && !board->MovementOnBoardInProgress(); }, 1200));
    // The handler captures a local counter by reference, so it has to be removed before the test
    // returns.
    board->OnPawnThrowBallComplete.RemoveAll(this);

    EXPECT_EQ(thrower->AP(), ap - 1);
    EXPECT_FALSE(disarmed.empty());
    EXPECT_EQ(disarmed.front(), "thrower:(3, 3)");
    EXPECT_EQ(kid->MapPos().y, 3) << "shoved along the ball's travel";
    EXPECT_GE(kid->MapPos().x, 4);
    EXPECT_LT(kid->HP(), 5);
    EXPECT_FALSE(kid->IsHoldingBall());
    const std::vector<TilePos> balls = BallTiles();
    // The thrown ball also comes to rest somewhere, so the kid's ball is searched for instead of
    // comparing the whole list.
    EXPECT_NE(std::find(balls.begin(), balls.end(), TilePos(3, 3)), balls.end()) << "its ball lies where it stood";
    EXPECT_EQ(At(kid->MapPos()), kid);
}

TEST_F(KnockBack, TheChargeEffectFollowsTheAimAndGoesWithIt) {
    engine::GameObject* charge = ability->ChargeVFXInstance();
    ASSERT_NE(charge, nullptr);
    EXPECT_FALSE(charge->activeSelf());
    // The height of 0.5 is in place before any aim. Aiming changes the horizontal part of the
    // offset.
    EXPECT_FLOAT_EQ(ability->CachedHandOffset().y, 0.5f);

    thrower->SetAim(virel::ThrowAimData(thrower, 0.0f, 0.5f, nullptr));
    EXPECT_TRUE(charge->activeSelf());
    // Throwing along +x, the hand effect sits behind the pawn, on the thrower's side.
    const glm::vec3 offset = ability->CachedHandOffset();
    EXPECT_NEAR(offset.x, -0.5f, 1e-4f);
    EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
    // The effect's distance from the pawn must equal the cached offset, which shows that the
    // object was really moved and not just the number updated.
    const glm::vec3 at = charge->transform()->position() - thrower->transform()->position();
    EXPECT_NEAR(glm::length(at - offset), 0.0f, 1e-4f);

    thrower->SetAim(virel::ThrowAimData(thrower, 1.5707964f, 0.5f, nullptr));
    // The horizontal offset is half a unit against the aim. At angle 0 that gives x -0.5, and at a
    // quarter turn z -0.5.
    EXPECT_NEAR(ability->CachedHandOffset().z, -0.5f, 1e-4f) << "aiming along +z the effect moves behind again";

    thrower->StopAiming();
    EXPECT_FALSE(charge->activeSelf());
}

TEST_F(KnockBack, ThrowEffectsComeFromTheAbilityOnEveryHit) {
    engine::GameObject* trail = nullptr;
    EXPECT_TRUE(ability->TryGetBallTrailInstance(trail));
    ASSERT_NE(trail, nullptr);
    // The trail is handed out inactive, so whoever asks for it has to switch it on.
    EXPECT_FALSE(trail->activeSelf());
    engine::AudioEvent sound;
    EXPECT_TRUE(ability->TryGetThrowAudioEvent(sound));
    EXPECT_TRUE(sound.IsValid());
    EXPECT_TRUE(ability->TryGetHitDamageAudioEvent(false, sound));
    EXPECT_TRUE(sound.IsValid());
    virel::Pool<engine::ParticleSystem>* pool = nullptr;
    // Unlike the charged abilities, this one supplies its impact effect for later hits too, and
    // both answers must be the one shared pool of the pool manager, hence the comparison by
    // address.
    for (bool first : {true, false}) {
        EXPECT_TRUE(ability->TryGetBallHitVFXPool(first, pool));
        EXPECT_EQ(pool, &virel::PoolManager::Instance()->KnockBackImpactVfx());
    }
}

} // namespace
} // namespace vtest
