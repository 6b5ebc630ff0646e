// Resting balls: layout on shared tiles, reuse, moves, pick-ups, landing and held-ball effects.
#include <gtest/gtest.h>

#include "AbilityStubs.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/BoardFixture.h"

namespace {

using engine::Json;
using virel::PawnHandler;
using virel::StaticBallHandler;
using virel::Team;
using virel::TilePos;

// Follows balls that rest on tiles, from their placing to the pick-up or push that ends it, and
// the effect shown for a ball in hand. The board tests change tiles through the board manager and
// then read ball positions, object identity and events. Balls sharing a tile spread by offsets
// chosen from their number, and ball objects taken off the board wait, inactive, to be used again.
// The last fixture needs no board: it pushes and pops effects on a skin built from templates. The
// tile type below only carries the interface that keeps a landing ball away.
class PresentLikeTile : public virel::ActivatableTileBase, public virel::IDisplaceBall {};
ENGINE_REGISTER_COMPONENT(PresentLikeTile);

class RestingBalls : public vtest::BoardFixture {
protected:
    // Offsets in the board plane from the tile centre, in list order.
    std::vector<glm::vec2> Offsets(TilePos tile) {
        // The board plane is x and z in the world, so a tile's y is subtracted from the ball's z.
        // The second component of each offset is therefore a z value.
        std::vector<glm::vec2> offsets;
        for (StaticBallHandler* ball : board->GetBallsOnMapPos(tile)) {
            const glm::vec3 p = ball->transform()->position();
            offsets.emplace_back(p.x - tile.x, p.z - tile.y);
        }
        return offsets;
    }
    static void ExpectNear(const std::vector<glm::vec2>& got, const std::vector<glm::vec2>& expected) {
        // The size check guards the indexing below. A failed ASSERT leaves only this helper, so
        // the calling test goes on to its next statement.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-5f) << "ball " << i;
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-5f) << "ball " << i;
        }
    }
};

class StaticBallDefaults : public vtest::EngineTest {};

TEST_F(StaticBallDefaults, StartWithTheDocumentedOffsets) {
    // The component is added to a bare object with no template, so the lists below are the
    // defaults of the class itself.
    auto* ball = engine::GameObject::Create("Ball")->AddComponent<StaticBallHandler>();
    EXPECT_EQ(ball->GetListByCount(1), (std::vector<glm::vec3>{{0, 0, 0}}));
    EXPECT_EQ(ball->GetListByCount(2), (std::vector<glm::vec3>{{0, 0, 0.15f}, {0, 0, -0.15f}}));
    EXPECT_EQ(ball->GetListByCount(3), (std::vector<glm::vec3>{{0.15f, 0, 0}, {-0.15f, 0, 0.15f}, {-0.15f, 0, -0.15f}}));
    EXPECT_EQ(ball->GetListByCount(4).size(), 4u);
    EXPECT_EQ(ball->GetListByCount(5).size(), 5u);
    EXPECT_EQ(ball->GetListByCount(9), ball->GetListByCount(5));
    EXPECT_EQ(ball->GetListByCount(0), ball->GetListByCount(5)) << "every count but 1 to 4 takes the five-ball array";
}

TEST_F(RestingBalls, SharedTilesSpreadTheirBallsByCount) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{2, 2}, {2, 2}}}}));
    StaticBallHandler* any = board->GetBallOnMapPos({2, 2});
    // Builds the expected layout from the ball's own lists. The index wraps around, so with six
    // balls and a five-entry list ball 5 gets entry 5 % 5 = 0.
    auto expected = [any](int count) {
        std::vector<glm::vec2> offsets;
        const std::vector<glm::vec3>& list = any->GetListByCount(count);
        for (int i = 0; i < count; ++i) {
            const glm::vec3& o = list[static_cast<std::size_t>(i) % list.size()];
            offsets.emplace_back(o.x, o.z);
        }
        return offsets;
    };
    ExpectNear(Offsets({2, 2}), {{0, 0.15f}, {0, -0.15f}});
    // The offsets have y 0, so spreading must leave this height alone; it is compared again after
    // the third ball arrives.
    const float height = any->transform()->position().y;
    EXPECT_NEAR(height, 0.13f, 1e-6f) << "the template's own height";

    // A third ball changes the list in use, so the two balls already there have to move as well.
    board->PutStaticBallToBoard({2, 2});
    ExpectNear(Offsets({2, 2}), expected(3));
    for (StaticBallHandler* ball : board->GetBallsOnMapPos({2, 2})) {
        EXPECT_NEAR(ball->transform()->position().y, height, 1e-6f);
    }

    // Three more make six, one beyond the longest list.
    for (int i = 0; i < 3; ++i) {
        board->PutStaticBallToBoard({2, 2});
    }
    const std::vector<glm::vec2> six = Offsets({2, 2});
    ASSERT_EQ(six.size(), 6u);
    ExpectNear(six, expected(6));
    EXPECT_NEAR(six[5].x, six[0].x, 1e-6f) << "the sixth ball reuses the first offset";
    EXPECT_NEAR(six[5].y, six[0].y, 1e-6f);
}

TEST_F(RestingBalls, MovingOneAwayLeavesTheOtherWherePickingOneUpRecentres) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{2, 2}, {2, 2}, {5, 5}, {5, 5}}}}));
    StaticBallHandler* first = board->GetBallOnMapPos({2, 2});
    board->MoveStaticBall(first, {3, 3});
    // The ball left behind keeps its place from the two-ball layout; moving the other one away
    // does not lay the tile out again.
    ExpectNear(Offsets({2, 2}), {{0, -0.15f}});
    ExpectNear(Offsets({3, 3}), {{0, 0}});
    EXPECT_EQ(first->MapPos(), TilePos(3, 3));

    PawnHandler* pawn = SpawnPawn({5, 5}, Team::Team1, 3, 3, true);
    EXPECT_TRUE(pawn->IsHoldingBall());
    // After a pick-up the remaining ball is laid out for a count of 1 and returns to the centre.
    ExpectNear(Offsets({5, 5}), {{0, 0}});
    // Neither count drops when a ball goes from a tile into a pawn's hands.
    EXPECT_EQ(board->BallCount(), 4);
    EXPECT_EQ(board->TotalBallCount(), 4);
}

TEST_F(RestingBalls, PuttingABallReusesAFreeObjectBeforeMakingOne) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{1, 1}}}}));
    StaticBallHandler* ball = board->GetBallOnMapPos({1, 1});
    board->RemoveStaticBallFromBoard(ball);
    // The removed ball is switched off but kept, and this same pointer has to reappear on (6, 2).
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    board->PutStaticBallToBoard({6, 2});
    EXPECT_EQ(board->GetBallOnMapPos({6, 2}), ball);
    EXPECT_EQ(board->BallCount(), 1);
    // No free object is left now, so a new one is made and the count rises to 2.
    board->PutStaticBallToBoard({6, 3});
    EXPECT_EQ(board->BallCount(), 2);
}

TEST_F(RestingBalls, PickUpRules) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}}}));
    int gained = 0;
    // The event is static and the handler refers to a local variable, so it has to be removed
    // before the test ends.
    const auto id = PawnHandler::OnBallGained.Add([&](PawnHandler*) { ++gained; });

    PawnHandler* down = SpawnPawn({1, 1}, Team::Team1, 3, 0, true);
    EXPECT_FALSE(down->IsHoldingBall()) << "a pawn with 0 HP picks up nothing";

    PawnHandler* holder = SpawnPawn({6, 6}, Team::Team1, 3, 3, false);
    holder->SetIsHoldingBall(true);
    // The removal also ends the holding. The assignment below is therefore a real change and
    // raises the event a second time.
    board->RemovePawnFromBoard(holder);  // drops the ball on (6, 6)
    holder->SetMapPos({2, 2});
    holder->SetIsHoldingBall(true);
    board->RegisterPawn(holder, true);
    EXPECT_NE(board->GetBallOnMapPos({2, 2}), nullptr) << "a pawn already holding takes nothing";

    // Spawned with false so that the ability can be added before the pick-up check runs by hand;
    // otherwise the pawn could take the ball first.
    PawnHandler* refuser = SpawnPawn({3, 3}, Team::Team2, 3, 3, false);
    vtest::GiveAbility<vtest::TestCannotHold>(refuser);
    board->RunCheckIfPawnCanPickUpBall(refuser, true);
    EXPECT_FALSE(refuser->IsHoldingBall());
    EXPECT_NE(board->GetBallOnMapPos({3, 3}), nullptr) << "without displacing, the ball stays";

    PawnHandler* pusher = SpawnPawn({4, 4}, Team::Team2, 3, 3, false);
    // The same ability with displace set: the pawn still takes nothing, but the ball has to leave
    // its tile.
    vtest::GiveAbility<vtest::TestCannotHold>(pusher)->displace = true;
    board->RunCheckIfPawnCanPickUpBall(pusher, true);
    EXPECT_EQ(board->GetBallOnMapPos({4, 4}), nullptr);
    // (3, 4), (4, 3), (4, 5) and (5, 4) are equally near, and the scan goes through the lowest x
    // first.
    EXPECT_NE(board->GetBallOnMapPos({3, 4}), nullptr) << "pushed to the nearest vacant tile, first in scan order";

    PawnHandler::OnBallGained.Remove(id);
    // The holder was given a ball twice by assignment. None of the four pick-up attempts may add
    // to that.
    EXPECT_EQ(gained, 2) << "only the holder's own assignments";
}

TEST_F(RestingBalls, ALandedBallAvoidsDisplacingTilesAndIsPickedUpByThePawnThere) {
    engine::Templates::Register("test/Present", Json{{"name", "Present"}, {"components", {{{"type", "PresentLikeTile"}}}}});
    ASSERT_TRUE(LoadOpenBoard());
    ASSERT_NE(board->AddActivatableTileToBoard("test/Present", {3, 3}), nullptr);
    // Closes the next nearest tile too, so the landing search has to pass over two candidates.
    board->DamagePillarMapPos = TilePos(2, 3);

    // No throw runs here. The flying ball is switched on and positioned by hand, and the landing
    // call switches it off again, which is why this is repeated for the second landing.
    engine::GameObject* flying = board->DynamicBallInstance()->gameObject();
    flying->SetActive(true);
    // The nearest tile is (3, 3), then (2, 3) at 0.9; both are refused. (3, 2) and (3, 4) follow
    // at about 1.005, ahead of (4, 3) at 1.1.
    flying->transform()->SetPosition(glm::vec3(2.9f, 0.2f, 3.0f));
    board->TransformDynamicBallToStaticOne();
    EXPECT_FALSE(flying->activeSelf());
    EXPECT_EQ(board->GetTilesWithStaticBalls().ToList(), (std::vector<TilePos>{{3, 2}}))
        << "the present and the nearer pillar push it on; (3, 2) and (3, 4) tie and (3, 2) comes first";

    PawnHandler* catcher = SpawnPawn({6, 6}, Team::Team1);
    int pickedUp = 0;
    board->OnPawnPickedUpBallFromFloor.Add([&](PawnHandler* pawn) { pickedUp += pawn == catcher ? 1 : 0; });
    flying->SetActive(true);
    // (6.2, 5.8) is nearest to (6, 6), where the catcher stands. A pawn does not push the ball on
    // but takes it.
    flying->transform()->SetPosition(glm::vec3(6.2f, 0.2f, 5.8f));
    board->TransformDynamicBallToStaticOne();
    // The pick-up is animated, so its result is read after a frame.
    Frames(1);
    EXPECT_TRUE(catcher->IsHoldingBall());
    EXPECT_EQ(board->GetBallOnMapPos({6, 6}), nullptr);
    EXPECT_EQ(pickedUp, 1) << "the animated pick-up raises the board's notice";
}

TEST_F(RestingBalls, DroppingTheBallClearsTheHolderAndRestsItOnTheTile) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* pawn = SpawnPawn({2, 6}, Team::Team2);
    pawn->SetIsHoldingBall(true);
    std::vector<bool> changes;
    pawn->OnBallHoldingChanged.Add([&](bool holding) { changes.push_back(holding); });
    // The target is not the pawn's own tile, so the ball must follow the argument and not the
    // holder's position.
    board->DropBallOnTile(pawn, {3, 6});
    EXPECT_FALSE(pawn->IsHoldingBall());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    EXPECT_NE(board->GetBallOnMapPos({3, 6}), nullptr);
}

class HeldBallEffects : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Templates::Register("test/Spark", Json{{"name", "Spark"}});
        engine::Templates::Register("test/Lightning", Json{{"name", "Lightning"}});
        // The field names a child by its path, "Hand/Ball", so the names in the child tree below
        // have to match it. The child sits away from the origin so that an effect left at the
        // origin would be noticed.
        engine::Templates::Register(
            "test/Skin", Json{{"name", "Skin"},
                              {"components", {{{"type", "CharacterBallHandler"}, {"fields", {{"_standardFX", "Hand/Ball"}}}}}},
                              {"children", {{{"name", "Hand"}, {"children", {{{"name", "Ball"}, {"position", {0.2, 1, 0}}}}}}}}});
        // The quaternion is the identity (w comes first), so child positions are not rotated.
        engine::GameObject* skin = engine::Templates::Instantiate("test/Skin", glm::vec3(0), glm::quat(1, 0, 0, 0));
        handler = skin->GetComponent<virel::CharacterBallHandler>();
        ASSERT_NE(handler, nullptr);
        ASSERT_NE(handler->StandardFX(), nullptr);
    }
    virel::CharacterBallHandler* handler = nullptr;
};

TEST_F(HeldBallEffects, PushingShowsTheNewestEffectOnceAndPoppingRestoresThePrevious) {
    handler->PushCustomVFX("test/Spark");
    engine::GameObject* spark = handler->ShownFX();
    ASSERT_NE(spark, handler->StandardFX());
    EXPECT_FALSE(handler->StandardFX()->activeSelf());
    // A pushed effect takes both place and parent from the standard one, so it follows the hand as
    // that does.
    EXPECT_EQ(spark->transform()->position(), handler->StandardFX()->transform()->position());
    EXPECT_EQ(spark->transform()->parent(), handler->StandardFX()->transform()->parent());
    handler->PushCustomVFX("test/Spark");
    EXPECT_EQ(handler->ShownFX(), spark) << "one instance per template";

    handler->PushCustomVFX("test/Lightning");
    engine::GameObject* lightning = handler->ShownFX();
    EXPECT_FALSE(spark->activeSelf());

    // Spark was pushed twice but has one instance, so a single pop destroys it. Its entry stays
    // below Lightning in the stack.
    handler->PopCustomVFX("test/Spark");  // not on top: destroyed, the shown effect stays
    EXPECT_EQ(handler->ShownFX(), lightning);
    EXPECT_TRUE(lightning->activeSelf());
    // The frame lets the destruction take effect, so the next pop really meets a dead entry.
    Frames(1);

    handler->PopCustomVFX("test/Lightning");  // skips the dead entry below it
    EXPECT_EQ(handler->ShownFX(), handler->StandardFX());
    EXPECT_TRUE(handler->StandardFX()->activeSelf());
    // Nothing custom is left to pop. The extra call must not hide the standard effect.
    handler->PopCustomVFX("test/Lightning");
    EXPECT_TRUE(handler->StandardFX()->activeSelf());
}

} // namespace
