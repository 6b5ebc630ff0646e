// The shield's barrier raised on the opposing turn and turned toward the
// threat, and the received shields a mass-shield bearer hands its neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "game/AbilityComponents/LassoAbility.h"
#include "game/AbilityComponents/MassShieldAbility.h"
#include "game/AbilityComponents/ReceivedShield.h"
#include "game/AbilityComponents/ReceivedShieldController.h"
#include "game/AbilityComponents/Shield.h"
#include "game/AbilityComponents/ShieldAbility.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/abilities_rules/RulesFixture.h"

namespace rules {
namespace {

using virel::ReceivedShieldController;
using virel::ShieldAbility;

// Puts the shipped Shield template on the player's pawn, ends turns to raise or drop the barrier,
// and reads its state, its direction and the number of announcements. OpenWithBearer has to come
// before Facing or ExpectFacing, because both dereference the bearer and the ability it fills in.
// Whatever should sway the barrier's direction, such as a held ball or a wall, is set up before
// EndTurnAndWait, since the direction is checked straight after the turn change. A second fixture
// further down does the same for shields handed to neighbours.
class ShieldBearer : public RulesMatch {
protected:
    // The heroine on `bearerTile` carries the shield; the opponents stand where the level puts them.
    void OpenWithBearer(TilePos bearerTile, const std::string& level) {
        Open({CharacterTypes::Virel}, level);
        bearer = At(bearerTile);
        ASSERT_NE(bearer, nullptr);
        ability = Ability<ShieldAbility>(bearer, AbilityTypes::Shield);
        ASSERT_NE(ability, nullptr);
        ASSERT_NE(ability->ShieldInstance(), nullptr);
        // Any pawn other than the bearer adds 100, so a stray announcement cannot pass for a right
        // count: one from each gives 101, not 2. Announcements made before this line are not
        // counted. The listener captures the fixture, which works because TearDown clears all
        // listeners.
        virel::AbilityEvents::ShieldSummoned.Add([this](PawnHandler* who) { summoned += who == bearer ? 1 : 100; });
    }

    // The barrier's facing on the board plane.
    glm::vec2 Facing() const {
        // Height is dropped and world z becomes the second component, matching tiles, whose y lies
        // along world z.
        const glm::vec3 forward = ability->ShieldInstance()->transform()->forward();
        return glm::normalize(glm::vec2(forward.x, forward.z));
    }
    // Compares unit directions, so only the angle counts and not the distance: from (3, 0) toward
    // (7, 4) the offset (4, 4) becomes about (0.707, 0.707). The tile must differ from the
    // bearer's own, as a zero offset cannot be normalized.
    void ExpectFacing(TilePos toward) const {
        const TilePos from = bearer->MapPos();
        const glm::vec2 expected = glm::normalize(glm::vec2(toward.x - from.x, toward.y - from.y));
        const glm::vec2 facing = Facing();
        EXPECT_NEAR(facing.x, expected.x, 1e-3f) << "toward " << virel::ToText(toward);
        EXPECT_NEAR(facing.y, expected.y, 1e-3f) << "toward " << virel::ToText(toward);
    }

    PawnHandler* bearer = nullptr;
    ShieldAbility* ability = nullptr;
    int summoned = 0;
};

TEST_F(ShieldBearer, TheBarrierStandsOnlyThroughTheOpposingTurn) {
    OpenWithBearer({1, 3}, R"({"PlayerStartTiles": [[1, 3]], "OpponentStartTiles": [[5, 3]],
        "OpponentTeams": [{"Team": ["KidForest"]}], "BallTiles": []})");
    EXPECT_FALSE(ability->IsBarrierUp()) << "down in its own turn";
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(ability->IsBarrierUp());
    EXPECT_TRUE(ability->ShieldInstance()->animator()->GetBool("play"));
    EXPECT_EQ(summoned, 1);
    // The second change hands the turn back to the player, so the barrier drops and the count goes
    // from 1 to 2.
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(ability->IsBarrierUp());
    EXPECT_FALSE(ability->ShieldInstance()->animator()->GetBool("play"));
    EXPECT_EQ(summoned, 2) << "announced whether it went up or down";
}

TEST_F(ShieldBearer, ALockedBearerKeepsItDownButStillAnnouncesIt) {
    OpenWithBearer({1, 3}, R"({"PlayerStartTiles": [[1, 3]], "OpponentStartTiles": [[5, 3]],
        "OpponentTeams": [{"Team": ["KidForest"]}], "BallTiles": []})");
    // Locked before the turn ends, because the turn change is where the barrier would go up. The
    // count of 1 below shows that the event follows the turn change and not the barrier's state.
    bearer->SetTurnsBeforeUnlock(3);
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(ability->IsBarrierUp());
    EXPECT_EQ(summoned, 1);
}

TEST_F(ShieldBearer, TheBarrierBouncesABallThrownAtTheBearer) {
    OpenWithBearer({1, 3}, R"({"PlayerStartTiles": [[1, 3]], "OpponentStartTiles": [[5, 3]],
        "OpponentTeams": [{"Team": ["KidForest"]}], "BallTiles": []})");
    ASSERT_TRUE(EndTurnAndWait());
    PawnHandler* thrower = At({5, 3});
    thrower->HoldBall();
    // Checked before the throw, so that unchanged HP can be put down to a barrier standing in the
    // ball's way along row 3.
    ExpectFacing({5, 3});
    const int hp = bearer->HP();
    Run(board->ThrowBall(virel::ThrowHelper::MakeAimData({5, 3}, {1, 3}, thrower, 1.0f)));
    EXPECT_EQ(bearer->HP(), hp) << "the ball met the barrier first";
}

TEST_F(ShieldBearer, ASightedBallHolderIsFacedBeforeACloserPawn) {
    OpenWithBearer({3, 0}, R"({"PlayerStartTiles": [[3, 0]], "OpponentStartTiles": [[3, 1], [7, 4]],
        "OpponentTeams": [{"Team": ["KidForest", "KidForest"]}], "BallTiles": []})");
    // The holder is about 5.7 tiles away and the other opponent only 1. Facing the nearer one
    // would give (0, 1) instead of about (0.707, 0.707), so the two outcomes cannot be confused.
    At({7, 4})->HoldBall();
    ASSERT_TRUE(EndTurnAndWait());
    ExpectFacing({7, 4});
}

TEST_F(ShieldBearer, ARestingBallTwoOpponentsReachBeatsACloserOneReachedByOne) {
    OpenWithBearer({3, 0}, R"({"PlayerStartTiles": [[3, 0]], "OpponentStartTiles": [[1, 3], [6, 6], [5, 6]],
        "OpponentTeams": [{"Team": ["KidForest", "KidForest", "KidForest"]}], "BallTiles": [[1, 1], [6, 4]]})");
    // Nobody holds a ball, so the resting ones decide. From (3, 0) the ball on (1, 1) is about 2.2
    // tiles away with one opponent near it, while the ball on (6, 4) is 5 away with two opponents
    // within three steps. The expected direction is (3, 4) / 5 = (0.6, 0.8).
    ASSERT_TRUE(EndTurnAndWait());
    ExpectFacing({6, 4});
}

TEST_F(ShieldBearer, HoldersOutOfSightLeaveTheClosestSightedRestingBall) {
    // A wall beside the bearer's column hides every tile east of it; balls lie in the column.
    OpenWithBearer({0, 0}, R"({"PlayerStartTiles": [[0, 0]], "OpponentStartTiles": [[5, 0], [5, 5]],
        "OpponentTeams": [{"Team": ["KidForest", "KidForest"]}], "BallTiles": [[0, 5], [0, 7]]})");
    // The box covers x from 0.5 to 0.6 and the whole length of the board, so it stands between
    // column 0 and both holders. Facing a holder would give (1, 0) or about (0.707, 0.707), while
    // the balls in the column give (0, 1).
    AddBox(glm::vec3(0.55f, 0.5f, 3.5f), glm::vec3(0.1f, 1.5f, 8.4f));
    At({5, 0})->HoldBall();
    At({5, 5})->HoldBall();
    ASSERT_TRUE(EndTurnAndWait());
    ExpectFacing({0, 5});
}

TEST_F(ShieldBearer, AHiddenOpponentIsFacedAlongTheFirstStepOfTheWalledPath) {
    // A gutter wall between (0, 0) and (1, 0): the way east starts by going north.
    OpenWithBearer({0, 0}, R"({"PlayerStartTiles": [[0, 0]], "OpponentStartTiles": [[3, 0]],
        "OpponentTeams": [{"Team": ["KidForest"]}], "BallTiles": [], "GuttersWest": [[1, 0]]})");
    // Two obstacles do separate jobs: this box hides the opponent from sight, and the gutter shuts
    // the direct step to (1, 0). Facing the opponent itself would give (1, 0), whereas the path's
    // first step gives (0, 1).
    AddBox(glm::vec3(0.55f, 0.5f, 3.5f), glm::vec3(0.1f, 1.5f, 8.4f));
    ASSERT_TRUE(EndTurnAndWait());
    ExpectFacing({0, 1});
}

// The lasso's drag-back runs into the target's own raised barrier first; the lasso
// must see through it. The barrier here is knee-high, so the lasso's aim passes
// over it while its low drag-back meets it.
TEST_F(ShieldBearer, TheLassoSeesThroughTheTargetsOwnRaisedBarrier) {
    // The shield goes on the opponent here, so OpenWithBearer is not used and the fixture's bearer
    // and ability stay null. ExpectFacing cannot be called in this test.
    Open({CharacterTypes::Virel}, R"({"PlayerStartTiles": [[1, 3]], "OpponentStartTiles": [[5, 3]],
        "OpponentTeams": [{"Team": ["KidForest"]}], "BallTiles": []})");
    PawnHandler* user = At({1, 3});
    PawnHandler* target = At({5, 3});
    ASSERT_TRUE(user && target);
    // The barrier box is 0.6 high with its centre at 0.3, so it reaches from the ground to 0.6,
    // and it sits 0.45 in front of the shield's origin.
    engine::Templates::Register("test/LowShieldBarrier", engine::Json::parse(R"({
        "name": "LowShieldBarrier",
        "components": [{"type": "Shield", "fields": {"collidersRoot": "Colliders"}}],
        "children": [{"name": "Colliders", "children": [{"name": "Barrier", "position": [0, 0.3, 0.45],
            "components": [{"type": "BoxCollider", "fields": {"size": [0.9, 0.6, 0.1]}}]}]}]})"));
    auto* shield = target->GetAbilityComposition()->gameObject()->AddComponent<ShieldAbility>();
    // The template name is set before the composition is handed to the pawn again, so the shield
    // is received with this low barrier.
    Configure(shield, {{"_shieldTemplate", "test/LowShieldBarrier"}});
    // Received during the player's turn, the bearer's opposing one: raised at once, toward the lasso's pawn.
    target->SetAbilityComposition(target->GetAbilityComposition());
    Frames(1);
    ASSERT_TRUE(shield->IsBarrierUp());
    const std::vector<engine::Collider*> barrier =
        shield->ShieldInstance()->gameObject()->GetComponentsInChildren<engine::Collider>(false);
    ASSERT_EQ(barrier.size(), 1u);
    ASSERT_TRUE(shield->IsColliderInShieldInstance(barrier[0]));
    EXPECT_FALSE(shield->IsColliderInShieldInstance(target->gameObject()->GetComponentInChildren<engine::Collider>()));
    // The target stands on x = 5 and faces the user on x = 1, so the barrier's offset puts it at 5
    // - 0.45 = 4.55. This proves the obstacle is really in the way before the lasso is tried.
    const glm::vec3 wall = barrier[0]->transform()->position();
    ASSERT_NEAR(wall.x, 4.55f, 1e-3f) << "between the two pawns, in the drag-back's way";
    ASSERT_NEAR(wall.z, 3.0f, 1e-3f);

    auto* lasso = Ability<virel::LassoAbility>(user, AbilityTypes::Lasso);
    ASSERT_NE(lasso, nullptr);
    // With this off, getting past the knee-high barrier has to come from recognising the target's
    // own shield and not from a general allowance for low walls.
    lasso->SetDragThroughLowWalls(false);
    ASSERT_TRUE(lasso->TrySetToggle(true));
    lasso->Aim(glm::vec3(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(lasso->TargetedPawn(), target);
    ASSERT_TRUE(lasso->DragDestination().has_value());
    // (2, 3) is the tile right beside the user. A drag stopped by the barrier would leave the
    // target on (5, 3).
    EXPECT_EQ(*lasso->DragDestination(), TilePos(2, 3)) << "the barrier held the target where it stood";
    ASSERT_TRUE(lasso->ConfirmAim());
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress(); }, 900));
    EXPECT_EQ(target->MapPos(), TilePos(2, 3));
}

// Mass shield on the computer's side: a bearer on (4, 4), a team-mate diagonal to it,
// one two tiles away and a shield bearer of its own beside it.
class MassShield : public RulesMatch {
protected:
    void SetUp() override {
        RulesMatch::SetUp();
        Open({CharacterTypes::Virel}, R"({"PlayerStartTiles": [[0, 0]],
            "OpponentStartTiles": [[4, 4], [5, 5], [6, 4], [3, 4]],
            "OpponentTeams": [{"Team": ["KidForest", "KidForest", "KidForest", "Sun"]}], "BallTiles": []})");
        bearer = At({4, 4});
        diagonal = At({5, 5});
        far = At({6, 4});
        sun = At({3, 4});
        ASSERT_TRUE(bearer && diagonal && far && sun);
        // The Sun pawn brings its Shield without the test adding it, and the neighbour checks rely
        // on that.
        ASSERT_EQ(sun->GetAbilityType(), AbilityTypes::Shield);
        // Received during the player's turn, the opposing one: the barrier goes up at once.
        ability = Ability<virel::MassShieldAbility>(bearer, AbilityTypes::MassShield);
        ASSERT_NE(ability, nullptr);
        Frames(1);
    }
    // Looks only at shields received from another pawn, so a pawn with just its own barrier counts
    // as not shielded.
    static bool Shielded(PawnHandler* pawn) { return ReceivedShieldController::ReceivedShieldOf(pawn) != nullptr; }

    PawnHandler* bearer = nullptr;
    PawnHandler* diagonal = nullptr;
    PawnHandler* far = nullptr;
    PawnHandler* sun = nullptr;
    virel::MassShieldAbility* ability = nullptr;
};

TEST_F(MassShield, NeighboursGetAShieldAtTurnStartButNotFarOnesOrShieldBearers) {
    EXPECT_TRUE(ability->IsBarrierUp());
    EXPECT_TRUE(Shielded(diagonal));
    EXPECT_FALSE(Shielded(far));
    EXPECT_FALSE(Shielded(sun));
    EXPECT_FALSE(Shielded(bearer));
    // Diagonals count as adjacent, two columns apart does not, and a tile is not adjacent to
    // itself.
    EXPECT_TRUE(ReceivedShieldController::AreAdjacent({4, 4}, {5, 5}));
    EXPECT_FALSE(ReceivedShieldController::AreAdjacent({4, 4}, {6, 4}));
    EXPECT_FALSE(ReceivedShieldController::AreAdjacent({4, 4}, {4, 4}));

    // Their own turn takes every shield back.
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(ability->IsBarrierUp());
    EXPECT_FALSE(Shielded(diagonal));
}

TEST_F(MassShield, MovesReCheckTheShieldsAndTheLeavingShieldPlaysOut) {
    Run(board->MovePawnToTile(far, {5, 4}, false));
    EXPECT_TRUE(Shielded(far)) << "next to the bearer now";
    EXPECT_TRUE(Shielded(sun)) << "the re-check does not filter shield bearers";

    // Taken before the move, because afterwards the pawn no longer leads to this shield. The
    // reference turns false once the shield is destroyed, which the wait below depends on.
    engine::Ref<virel::ReceivedShield> leaving(ReceivedShieldController::ReceivedShieldOf(diagonal));
    ASSERT_TRUE(leaving);
    // Three rows from the bearer on (4, 4), so the pawn is clearly out of reach.
    Run(board->MovePawnToTile(diagonal, {5, 7}, false));
    EXPECT_FALSE(Shielded(diagonal));
    ASSERT_TRUE(leaving) << "it plays its unsummon first";
    EXPECT_NE(leaving->transform()->parent(), diagonal->transform());
    EXPECT_TRUE(RunUntil([&] { return !leaving; }, 120)) << "gone once the animator reached Shield_Unsummoned";

    // The old shield is already gone by now, so the one found after the undo is a new instance.
    board->Undo();
    Frames(2);
    ASSERT_EQ(diagonal->MapPos(), TilePos(5, 5));
    EXPECT_TRUE(Shielded(diagonal)) << "the undo brings the neighbour and its shield back";
}

} // namespace
} // namespace rules
