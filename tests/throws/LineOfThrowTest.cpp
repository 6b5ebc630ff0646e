// Straight-line throw queries between tiles, without flying the ball.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/throws/ThrowFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;
using virel::ThrowHelper;
using virel::TilePos;

// Checks the yes-or-no answers about a straight throw line between two tiles against small scenes
// of pawns and boxes, with no ball in flight. The plain casts come first, then the memo scope,
// which keeps answers while it is open and hands them to the next scope as long as the physics
// world has not changed. The memo tests therefore depend on order: ask, change the world, ask
// again, inside or between scopes. The team service is added after the base set-up, because the
// team layer masks are read from it.
class LineOfThrow : public ThrowFixture {
protected:
    void SetUp() override {
        ThrowFixture::SetUp();
        AddTeamService();
    }
};

TEST_F(LineOfThrow, OnlyTheTwoPawnsOwnBodiesMayLieOnTheLine) {
    PawnHandler* a = SpawnBodyPawn({1, 1}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({2, 1}, Team::Team2);
    // All three stand on row 1, so the line from x = 1 to x = 5 has to pass through b at x = 2.
    PawnHandler* far = SpawnBodyPawn({5, 1}, Team::Team2);
    EXPECT_TRUE(ThrowHelper::PawnCanHitPawn(a, b)) << "adjacent pawns: the cast touches both, nothing else";
    EXPECT_FALSE(ThrowHelper::PawnCanHitPawn(a, far)) << "b stands in the way";
    // From (1, 3) to (5, 1) the line falls two rows over four columns. At x = 2 it is at 2.5, well
    // clear of b on row 1.
    EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, far, TilePos(1, 3)));
    // Both ends are given here, so the pawns' real tiles play no part: row 5 is empty and the
    // answer is yes.
    EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromToCustomLocations(a, b, TilePos(1, 5), TilePos(6, 5)));

    engine::RaycastHit hit;
    ASSERT_TRUE(ThrowHelper::ThrowCast(TilePos(1, 1), TilePos(5, 1), hit));
    EXPECT_EQ(hit.collider.get(), ThrowHelper::BodyColliderOf(b)) << "a single cast does not see the body it starts in";
    EXPECT_EQ(ThrowHelper::DirectThrowCastAll(TilePos(1, 1), TilePos(5, 1)).size(), 3u) << "the full cast sees all three";
}

TEST_F(LineOfThrow, AMemoScopeRemembersAnswersOnlyUntilItCloses) {
    PawnHandler* a = SpawnBodyPawn({1, 5}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({4, 5}, Team::Team2);
    {
        // The scope ends with the enclosing block, which is what separates the last question below
        // from the first three.
        const ThrowHelper::MemoScope memo;
        EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)));
        // The wall covers 4.5 to 5.5 across row 5 at x = 2.5, between the two pawns. It goes up
        // while the scope is open, so the next answer is knowingly out of date: code that changes
        // the world inside a scope can't count on fresh answers there.
        AddBox(glm::vec3(2.5f, 0.6f, 5.0f), glm::vec3(0.1f, 1.2f, 1.0f));
        EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5))) << "answered from memory";
        EXPECT_FALSE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(2, 5)))
            << "another tile is a new question, cast against the wall as it stands";
    }
    EXPECT_FALSE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5))) << "closed: the wall is seen";
}

// Remembered answers are told apart by everything the question holds: who throws at whom, from
// which tile (the board's tiles and any other), and the trigger rule.
TEST_F(LineOfThrow, AMemoScopeGivesEveryQuestionItsOwnAnswer) {
    PawnHandler* a = SpawnBodyPawn({1, 5}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({4, 5}, Team::Team2);
    PawnHandler* c = SpawnBodyPawn({5, 2}, Team::Team2);
    // The solid wall stands at x = 2.5 and runs from z = 1.5 to 4.5. The trigger gate runs from x
    // = 2.5 to 5.5 at z = 3.5. From (4, 5) to c on (5, 2) the line meets the gate at x = 4.5 and
    // misses the wall, so there the trigger rule alone can change the answer.
    AddBox(glm::vec3(2.5f, 0.6f, 3.0f), glm::vec3(0.1f, 1.2f, 3.0f));
    engine::GameObject* gate = AddBox(glm::vec3(4.0f, 0.6f, 3.5f), glm::vec3(3.0f, 1.2f, 0.1f));
    gate->GetComponent<engine::Collider>()->SetIsTrigger(true);
    // Some pairs are the same two pawns in reverse, and some share a target but not a thrower, so
    // a memory that ignored either side of the pair could mix them up.
    const std::pair<PawnHandler*, PawnHandler*> pairs[] = {{a, b}, {b, a}, {a, c}, {c, a}, {b, c}};
    const engine::QueryTriggerInteraction rules[] = {engine::QueryTriggerInteraction::UseGlobal,
                                                     engine::QueryTriggerInteraction::Ignore,
                                                     engine::QueryTriggerInteraction::Collide};
    // Off-board tiles catch a key that assumes coordinates 0 to 7. Packed as y * 8 + x, for
    // example, (8, 5) would give 48, the same as (0, 6).
    std::vector<TilePos> tiles = {TilePos(-1, 5), TilePos(8, 5), TilePos(3, -2)};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            tiles.emplace_back(x, y);
        }
    }
    struct Question {
        PawnHandler* from;
        PawnHandler* to;
        TilePos tile;
        engine::QueryTriggerInteraction rule;
        bool truth;
    };
    std::vector<Question> questions;
    int clear = 0;
    for (const auto& [from, to] : pairs) {
        for (const TilePos& tile : tiles) {
            for (const engine::QueryTriggerInteraction rule : rules) {
                // The truth is recorded with no scope open. Five pairs, 67 tiles and three rules
                // make 1005 questions.
                const bool truth = ThrowHelper::PawnCanHitPawnFromCustomLocation(from, to, tile, rule);
                questions.push_back(Question{from, to, tile, rule, truth});
                clear += truth ? 1 : 0;
            }
        }
    }
    // If all answers were alike, a memory that swapped them would still pass.
    ASSERT_GT(clear, 0);
    ASSERT_LT(clear, static_cast<int>(questions.size())) << "the fixture must give both answers";
    const ThrowHelper::MemoScope memo;
    // The first pass puts each question to the scope for the first time, the second repeats it.
    // Both must match the truth.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Question& q : questions) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", tile (" << q.tile.x << ", " << q.tile.y
                                            << "), rule " << static_cast<int>(q.rule));
            EXPECT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(q.from, q.to, q.tile, q.rule), q.truth);
        }
    }
}

// Answers are kept for the next scope only while the physics world is as it was: any change a
// cast could see between two scopes (a wall placed, moved in, put on a seen layer, taken away)
// must be seen by the next scope's first question.
TEST_F(LineOfThrow, AnswersCarriedIntoTheNextScopeFollowEveryChangeOfTheWorld) {
    PawnHandler* a = SpawnBodyPawn({1, 5}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({4, 5}, Team::Team2);
    const glm::vec3 onTheLine(2.5f, 0.6f, 5.0f);
    const glm::vec3 wallSize(0.1f, 1.2f, 1.0f);
    // The throw cast must not look at this layer: the third case expects a clear line with the
    // wall already standing on it.
    constexpr int kUnseenLayer = 20;
    struct Case {
        const char* change;
        // The answer expected before the change. Afterwards the opposite is expected, so a new
        // case needs a change that flips the answer.
        bool before;
        // The wall pointer is passed by reference so that either step can create the wall and the
        // loop can still destroy it.
        std::function<void(engine::GameObject*&)> setUp;
        std::function<void(engine::GameObject*&)> change_;
    };
    const Case cases[] = {
        {"a wall placed", true, [](engine::GameObject*&) {},
         [&](engine::GameObject*& wall) { wall = AddBox(onTheLine, wallSize); }},
        {"a wall moved onto the line", true,
         [&](engine::GameObject*& wall) { wall = AddBox(onTheLine + glm::vec3(0.0f, 0.0f, 2.0f), wallSize); },
         [&](engine::GameObject*& wall) { wall->transform()->SetPosition(onTheLine); }},
        {"a wall put on a seen layer", true,
         [&](engine::GameObject*& wall) {
             wall = AddBox(onTheLine, wallSize);
             wall->SetLayer(kUnseenLayer);
         },
         [](engine::GameObject*& wall) { wall->SetLayer(0); }},
        {"a wall taken away", false, [&](engine::GameObject*& wall) { wall = AddBox(onTheLine, wallSize); },
         [](engine::GameObject*& wall) { wall->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        engine::GameObject* wall = nullptr;
        c.setUp(wall);
        {
            const ThrowHelper::MemoScope memo;
            // This first scope leaves behind the answer that the later scopes might reuse.
            ASSERT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)), c.before);
        }
        {
            const ThrowHelper::MemoScope memo;
            EXPECT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)), c.before)
                << "nothing changed between the scopes";
        }
        // The change falls between two scopes, with none open, since inside a scope the old answer
        // would be kept.
        c.change_(wall);
        {
            const ThrowHelper::MemoScope memo;
            EXPECT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)), !c.before);
        }
        // The next case may expect a clear line at the start, so this wall has to be gone before
        // it begins.
        if (wall != nullptr) {
            engine::GameObject::Destroy(wall);
        }
        Frames(1);
    }
}

TEST_F(LineOfThrow, WallsBlockTheLineOnTheEnvironmentLayer) {
    PawnHandler* a = SpawnBodyPawn({1, 5}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({4, 5}, Team::Team2);
    // Both end tiles hold a pawn and the answer is still no, so pawn bodies don't count as
    // environment.
    EXPECT_FALSE(ThrowHelper::DoesThrowLineHitEnvironment(TilePos(1, 5), TilePos(4, 5)));
    AddBox(glm::vec3(2.5f, 0.6f, 5.0f), glm::vec3(0.1f, 1.2f, 1.0f));
    EXPECT_TRUE(ThrowHelper::DoesThrowLineHitEnvironment(TilePos(1, 5), TilePos(4, 5)));
    EXPECT_FALSE(ThrowHelper::PawnCanHitPawn(a, b));
    // A wall too low to reach the throw height is no obstacle.
    EXPECT_FALSE(ThrowHelper::DoesThrowLineHitEnvironment(TilePos(1, 2), TilePos(4, 2)));
}

TEST_F(LineOfThrow, TeamLayersComeFromTheTeamService) {
    // The helpers return a bit mask, not a layer number, hence the shift.
    EXPECT_EQ(ThrowHelper::TeamLayerMask(Team::Team1), 1 << kTeam1Layer);
    EXPECT_EQ(ThrowHelper::OpponentTeamLayerMask(Team::Team1), 1 << kTeam2Layer);
    EXPECT_EQ(ThrowHelper::OpponentTeamLayerMask(Team::Team2), 1 << kTeam1Layer);
}

} // namespace
} // namespace vtest
