// Straight-line throw queries between tiles, without flying the ball.
#include <functional>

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
    PawnHandler* far = SpawnBodyPawn({5, 1}, Team::Team2);
    EXPECT_TRUE(ThrowHelper::PawnCanHitPawn(a, b)) << "adjacent pawns: the cast touches both, nothing else";
    EXPECT_FALSE(ThrowHelper::PawnCanHitPawn(a, far)) << "b stands in the way";
    EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, far, TilePos(1, 3)));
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
        const ThrowHelper::MemoScope memo;
        EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)));
        AddBox(glm::vec3(2.5f, 0.6f, 5.0f), glm::vec3(0.1f, 1.2f, 1.0f));
        EXPECT_TRUE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5))) << "answered from memory";
        EXPECT_FALSE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(2, 5)))
            << "another tile is a new question, cast against the wall as it stands";
    }
    EXPECT_FALSE(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5))) << "closed: the wall is seen";
}

// Answers are kept for the next scope only while the physics world is as it was: any change a
// cast could see between two scopes (a wall placed, moved in, put on a seen layer, taken away)
// must be seen by the next scope's first question.
TEST_F(LineOfThrow, AnswersCarriedIntoTheNextScopeFollowEveryChangeOfTheWorld) {
    PawnHandler* a = SpawnBodyPawn({1, 5}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({4, 5}, Team::Team2);
    const glm::vec3 onTheLine(2.5f, 0.6f, 5.0f);
    const glm::vec3 wallSize(0.1f, 1.2f, 1.0f);
    constexpr int kUnseenLayer = 20;
    struct Case {
        const char* change;
        bool before;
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
            ASSERT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)), c.before);
        }
        {
            const ThrowHelper::MemoScope memo;
            EXPECT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)), c.before)
                << "nothing changed between the scopes";
        }
        c.change_(wall);
        {
            const ThrowHelper::MemoScope memo;
            EXPECT_EQ(ThrowHelper::PawnCanHitPawnFromCustomLocation(a, b, TilePos(1, 5)), !c.before);
        }
        if (wall != nullptr) {
            engine::GameObject::Destroy(wall);
        }
        Frames(1);
    }
}

TEST_F(LineOfThrow, WallsBlockTheLineOnTheEnvironmentLayer) {
    PawnHandler* a = SpawnBodyPawn({1, 5}, Team::Team1);
    PawnHandler* b = SpawnBodyPawn({4, 5}, Team::Team2);
    EXPECT_FALSE(ThrowHelper::DoesThrowLineHitEnvironment(TilePos(1, 5), TilePos(4, 5)));
    AddBox(glm::vec3(2.5f, 0.6f, 5.0f), glm::vec3(0.1f, 1.2f, 1.0f));
    EXPECT_TRUE(ThrowHelper::DoesThrowLineHitEnvironment(TilePos(1, 5), TilePos(4, 5)));
    EXPECT_FALSE(ThrowHelper::PawnCanHitPawn(a, b));
    // A wall too low to reach the throw height is no obstacle.
    EXPECT_FALSE(ThrowHelper::DoesThrowLineHitEnvironment(TilePos(1, 2), TilePos(4, 2)));
}

TEST_F(LineOfThrow, TeamLayersComeFromTheTeamService) {
    EXPECT_EQ(ThrowHelper::TeamLayerMask(Team::Team1), 1 << kTeam1Layer);
    EXPECT_EQ(ThrowHelper::OpponentTeamLayerMask(Team::Team1), 1 << kTeam2Layer);
    EXPECT_EQ(ThrowHelper::OpponentTeamLayerMask(Team::Team2), 1 << kTeam1Layer);
}

} // namespace
} // namespace vtest
