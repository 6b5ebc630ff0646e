// The board's throw action with its cost, melee, steals and the scripted ball moves.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/throws/ThrowFixture.h"
#include "tests/throws/ThrowStubs.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;
using virel::TilePos;

class BoardActions : public ThrowFixture {
protected:
    void Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && (ball->BallIsInTheAir() || board->MovementOnBoardInProgress()); ++i) {
            Frames(1, 0.02f);
        }
        Frames(2, 0.02f);
    }
    PawnHandler* Remove(PawnHandler* pawn) {
        board->RemovePawnFromBoard(pawn);
        engine::Object::DestroyImmediate(pawn->gameObject());
        return nullptr;
    }
};

TEST_F(BoardActions, AThrowSpendsItsCostOrIsRefusedForWantOfPoints) {
    struct Case {
        const char* name;
        int cost;  // 0: no override
        int ap;
        bool infinite;
        bool thrown;
        int apAfter;
    };
    const Case cases[] = {
        {"plain", 0, 2, false, true, 1},
        {"power shot with 1", 2, 1, false, false, 0},
        {"power shot with 2", 2, 2, false, true, 0},
        {"cost 3 with 1", 3, 1, false, true, 0},
        {"infinite", 0, 0, true, true, PawnHandler::kInfiniteAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PawnHandler* thrower = SpawnBodyPawn({1, 4}, Team::Team1);
        if (c.cost != 0) {
            GiveAbility<StubThrowCost>(thrower)->cost = c.cost;
        }
        thrower->HoldBall();
        thrower->SetAP(c.ap);
        thrower->SetInfiniteAP(c.infinite);
        int throws = 0;
        int completes = 0;
        board->OnPawnThrowBall.Add(this, [&](PawnHandler*, const ThrowAimData&, virel::IBallThrowFX*) { ++throws; });
        board->OnPawnThrowBallComplete.Add(this, [&](PawnHandler*) { ++completes; });
        board->StartCoroutine(board->ThrowBall(ThrowAimData(thrower, 0.0f, 0.5f, nullptr)));
        Settle();
        board->OnPawnThrowBall.RemoveAll(this);
        board->OnPawnThrowBallComplete.RemoveAll(this);
        EXPECT_EQ(throws, c.thrown ? 1 : 0);
        EXPECT_EQ(completes, c.thrown ? 1 : 0);
        EXPECT_EQ(thrower->IsHoldingBall(), !c.thrown);
        EXPECT_EQ(thrower->AP(), c.apAfter);
        EXPECT_FALSE(board->MovementOnBoardInProgress());
        // A pawn leaving the board drops what it holds: clear every ball before the next case.
        Remove(thrower);
        for (const auto& resting : board->StaticBalls()) {
            if (resting && resting->gameObject()->activeSelf()) {
                board->RemoveStaticBallFromBoard(resting.get());
            }
        }
    }
}

TEST_F(BoardActions, AMeleeHitsAnAdjacentTargetUnlessItDeflectsOrDodges) {
    struct Case {
        const char* name;
        TilePos targetTile;
        bool deflect;
        bool deflectSucceeds;
        bool dodge;
        bool allowed;
        bool damaged;
        int apAfter;
    };
    const Case cases[] = {
        {"adjacent", {3, 3}, false, false, false, true, true, 1},
        {"diagonal", {3, 4}, false, false, false, true, false, 1},
        {"two away", {4, 2}, false, false, false, true, false, 1},
        {"only a dodge", {3, 3}, false, false, true, true, true, 1},
        {"deflected", {3, 3}, true, true, false, true, false, 1},
        {"deflect fails, dodged", {3, 3}, true, false, true, true, false, 1},
        {"deflect fails", {3, 3}, true, false, false, true, true, 1},
        {"attack refused", {3, 3}, false, false, false, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PawnHandler* attacker = SpawnBodyPawn({2, 3}, Team::Team2);
        PawnHandler* target = SpawnBodyPawn(c.targetTile, Team::Team1, 3);
        StubMeleeAttack* attack = GiveAbility<StubMeleeAttack>(attacker);
        attack->damage = 2;
        attack->allow = c.allowed;
        if (c.deflect) {
            GiveAbility<StubMeleeDeflect>(target)->succeed = c.deflectSucceeds;
        }
        if (c.dodge) {
            GiveAbility<StubMeleeDodge>(target);
        }
        attacker->SetAP(2);
        const std::size_t errorsBefore = _log.errors().size();
        board->StartCoroutine(board->MeleeDamageRoutine(attack, attacker, target));
        Settle();
        EXPECT_EQ(target->HP(), c.damaged ? 1 : 3);
        EXPECT_EQ(attacker->AP(), c.apAfter);
        const bool adjacent = c.targetTile == TilePos(3, 3);
        const std::vector<std::string> errors = _log.errors();
        const std::vector<std::string> caseErrors(errors.begin() + static_cast<long>(errorsBefore), errors.end());
        EXPECT_EQ(AnyContains(caseErrors, "but was not adjacent"), c.allowed && !adjacent);
        EXPECT_EQ(attack->landed, c.allowed && adjacent ? 1 : 0);
        EXPECT_FALSE(board->MovementOnBoardInProgress());
        Remove(attacker);
        Remove(target);
    }
}

TEST_F(BoardActions, AStealMovesTheBallBetweenHands) {
    PawnHandler* holder = SpawnBodyPawn({3, 3}, Team::Team1);
    PawnHandler* thief = SpawnBodyPawn({4, 3}, Team::Team2);
    holder->HoldBall();
    int took = 0;
    std::vector<bool> moving;
    board->OnMovementOnBoardInProgress.Add([&](bool on) { moving.push_back(on); });
    board->StartCoroutine(board->StealBall(holder, thief, [&] {
        ++took;
        EXPECT_TRUE(thief->IsHoldingBall());
        EXPECT_FALSE(holder->IsHoldingBall());
    }));
    Settle();
    EXPECT_EQ(took, 1);
    EXPECT_EQ(moving, (std::vector<bool>{true, false}));
    EXPECT_TRUE(thief->IsHoldingBall());
    EXPECT_FALSE(holder->IsHoldingBall());
    EXPECT_FALSE(board->MovementOnBoardInProgress());
}

TEST_F(BoardActions, ABallMoveFromATileWithoutABallIsRefused) {
    PawnHandler* receiver = SpawnBodyPawn({5, 5}, Team::Team1);
    int tweens = 0;
    auto tween = [&](engine::Transform*) -> engine::Routine {
        ++tweens;
        co_return;
    };
    board->StartCoroutine(board->CustomMoveBall(TilePos(2, 2), receiver, receiver, tween));
    EXPECT_TRUE(AnyContains(_log.errors(), "CustomMoveBall was called on a tile with no ball : (2, 2)"));
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_FALSE(receiver->IsHoldingBall());
    EXPECT_EQ(tweens, 0);

    board->InitStaticBall(TilePos(2, 2));
    board->StartCoroutine(board->CustomMoveBall(TilePos(2, 2), receiver, receiver, tween));
    Settle();
    EXPECT_EQ(tweens, 1);
    EXPECT_TRUE(receiver->IsHoldingBall());
    EXPECT_EQ(board->GetBallOnMapPos(TilePos(2, 2)), nullptr);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_FALSE(ball->ScriptedMoveInProgress());
}

TEST_F(BoardActions, ABallMoveBetweenPawnsHandsTheBallOverAlongTheTween) {
    PawnHandler* from = SpawnBodyPawn({1, 1}, Team::Team1);
    PawnHandler* to = SpawnBodyPawn({4, 1}, Team::Team1);
    from->HoldBall();
    bool kinematicDuringTween = false;
    auto tween = [&](engine::Transform* moved) -> engine::Routine {
        kinematicDuringTween = ball->ScriptedMoveInProgress() && moved == ball->transform();
        for (int i = 1; i <= 5; ++i) {
            moved->SetPosition(glm::vec3(1.0f + 0.6f * i, 1.0f, 1.0f));
            co_await engine::NextFrame{};
        }
    };
    int done = 0;
    board->StartCoroutine(board->CustomMoveBall(from, to, from, tween, true, [&] { ++done; }));
    EXPECT_FALSE(from->IsHoldingBall());
    Settle();
    EXPECT_TRUE(kinematicDuringTween);
    EXPECT_TRUE(to->IsHoldingBall());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
}

TEST_F(BoardActions, ATeleportedBallGoesToTheHandsThatCanHoldIt) {
    PawnHandler* canHold = SpawnBodyPawn({5, 5}, Team::Team1);
    PawnHandler* cannotHold = SpawnBodyPawn({6, 6}, Team::Team1);
    GiveAbility<StubCannotHold>(cannotHold);
    board->InitStaticBall(TilePos(1, 1));
    board->InitStaticBall(TilePos(2, 2));

    board->StartCoroutine(board->TeleportStaticBallToTile(TilePos(1, 1), TilePos(5, 5), canHold, nullptr, false));
    Settle();
    EXPECT_TRUE(canHold->IsHoldingBall());
    EXPECT_EQ(board->GetBallOnMapPos(TilePos(1, 1)), nullptr);

    board->StartCoroutine(board->TeleportStaticBallToTile(TilePos(2, 2), TilePos(6, 6), cannotHold, nullptr, false));
    Settle();
    EXPECT_FALSE(cannotHold->IsHoldingBall());
    EXPECT_NE(board->GetBallOnMapPos(TilePos(6, 6)), nullptr) << "left resting on the pawn's tile";

    board->StartCoroutine(board->TeleportStaticBallToTile(TilePos(3, 3), TilePos(6, 6), canHold, nullptr, false));
    EXPECT_TRUE(AnyContains(_log.errors(), "TeleportStaticBallToTile was called on a tile with no ball : (3, 3)"));
    Settle();
    EXPECT_FALSE(board->MovementOnBoardInProgress());
}

} // namespace
} // namespace vtest
