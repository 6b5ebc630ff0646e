// Abilities that act only by answering hooks: the power shot's cost, damage
// and effects, the spare-point dodge and the priority-target marker.
#include <gtest/gtest.h>

#include <vector>

#include "game/AbilityComponents/PowerShotAbility.h"
#include "game/AbilityComponents/PriorityTargetAbility.h"
#include "game/AbilityComponents/SpareAPDodgeAbility.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/abilities_rules/RulesFixture.h"

namespace rules {
namespace {

// Row 3 is free between (1, 3) and (4, 3), so a throw along it meets the target first. The
// remaining start tiles lie on rows 0 and 6, out of the way.
constexpr const char* kLane = R"({
    "PlayerStartTiles": [[1, 3], [1, 6], [6, 0]],
    "OpponentStartTiles": [[4, 3], [6, 6]],
    "OpponentTeams": [{"Team": ["KidForestSprinter", "KidForest"]}],
    "BallTiles": []})";

class PowerShot : public RulesMatch {
protected:
    void SetUp() override {
        RulesMatch::SetUp();
        Open({CharacterTypes::Virel}, kLane);
        shooter = At({1, 3});
        target = At({4, 3});
        ASSERT_TRUE(shooter && target);
        ability = Ability<virel::PowerShotAbility>(shooter, AbilityTypes::PowerShot);
        ASSERT_NE(ability, nullptr);
    }

    PawnHandler* shooter = nullptr;
    PawnHandler* target = nullptr;
    virel::PowerShotAbility* ability = nullptr;
};

TEST_F(PowerShot, AThrowNeedsTwoPointsAndSpendsThem) {
    shooter->HoldBall();
    shooter->SetAP(1);
    EXPECT_FALSE(shooter->CanThrowBall());
    shooter->SetAP(2);
    EXPECT_TRUE(shooter->CanThrowBall());

    // With 3 HP the target survives the throw. A powered hit of 2 leaves 1 and an ordinary hit of
    // 1 would leave 2, so the two cannot be confused.
    target->SetNewHP(3, 3);
    virel::IBallHitDamgeFX* effectUsed = nullptr;
    int hits = 0;
    virel::DynamicBallHandler::OnBallHit.Add(this, [&](int, virel::IBallHitDamgeFX* fx, virel::DynamicBallHandler*,
                                                        PawnHandler* by) {
        if (by == shooter) {
            ++hits;
            effectUsed = fx;
        }
    });
    // Confirms the line of fire first, so a wrong HP afterwards points at the damage and not at a
    // blocked throw.
    ASSERT_TRUE(virel::ThrowHelper::PawnCanHitPawn(shooter, target));
    Run(board->ThrowBall(virel::ThrowHelper::MakeAimData({1, 3}, {4, 3}, shooter, 1.0f)));
    // The event is static and outlives this test, while the handler writes to local variables, so
    // it is taken off by its owner key once the throw is over.
    virel::DynamicBallHandler::OnBallHit.RemoveAll(this);
    EXPECT_EQ(shooter->AP(), 0);
    EXPECT_EQ(target->HP(), 1) << "the first hit does the override's 2";
    EXPECT_EQ(hits, 1);
    // The cast gives the ability the same interface type as the recorded pointer. With several
    // base classes, the interface's address may differ from that of the object itself.
    EXPECT_EQ(effectUsed, static_cast<virel::IBallHitDamgeFX*>(ability)) << "the impact comes from the ability";
}

TEST_F(PowerShot, OnlyTheFirstHitOfAFlightIsPowered) {
    const int hp = target->HP();
    // The last argument says whether this is the flight's first hit. With false the blow does the
    // ordinary 1 and not the 2 of a powered hit.
    board->ShotHitEnemyPawn(shooter, target, glm::vec3(1, 0, 0), false);
    EXPECT_EQ(target->HP(), hp - 1);
    virel::Pool<engine::ParticleSystem>* pool = nullptr;
    // Starting from a filled event shows that a refusal clears it and does not merely leave it
    // alone.
    engine::AudioEvent sound("stale");
    EXPECT_FALSE(ability->TryGetBallHitVFXPool(false, pool));
    EXPECT_EQ(pool, nullptr);
    EXPECT_FALSE(ability->TryGetHitDamageAudioEvent(false, sound));
    EXPECT_FALSE(sound.IsValid()) << "a later hit gets no event from the ability";
    EXPECT_TRUE(ability->TryGetBallHitVFXPool(true, pool));
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->HasTemplate());
    EXPECT_TRUE(ability->TryGetHitDamageAudioEvent(true, sound));
    EXPECT_FALSE(sound.name.empty());
}

TEST_F(PowerShot, TheHeldBallEffectsFollowTheBall) {
    ASSERT_NE(ability->ChargeUpEffect(), nullptr);
    ASSERT_NE(ability->ChargedEffect(), nullptr);
    EXPECT_FALSE(ability->ChargeUpEffect()->activeSelf());
    EXPECT_FALSE(ability->ChargedEffect()->activeSelf()) << "no ball when the ability was set up";
    shooter->HoldBall();
    EXPECT_TRUE(ability->ChargeUpEffect()->activeSelf());
    shooter->SetIsHoldingBall(false);
    EXPECT_FALSE(ability->ChargeUpEffect()->activeSelf());
    EXPECT_FALSE(ability->ChargedEffect()->activeSelf());

    // Initialised again, the ability keeps its one trail.
    engine::GameObject* trail = nullptr;
    ASSERT_TRUE(ability->TryGetBallTrailInstance(trail));
    ASSERT_NE(trail, nullptr);
    // A second trail would raise the child count even if the getter still returned the first one,
    // so both are compared.
    const int children = ability->transform()->childCount();
    ability->Init(shooter);
    engine::GameObject* again = nullptr;
    ASSERT_TRUE(ability->TryGetBallTrailInstance(again));
    EXPECT_EQ(again, trail);
    EXPECT_EQ(ability->transform()->childCount(), children);

    // Replacing the ability takes its effects off the pawn's ball holder.
    engine::Ref<engine::GameObject> chargeUp(ability->ChargeUpEffect());
    // The reference was taken while the effect still existed and turns false once the object is
    // gone, which a raw pointer could not show. The frame gives the removal time to take place.
    shooter->SetAbility(AbilityTypes::None);
    Frames(1);
    EXPECT_FALSE(chargeUp);
}

class Dodge : public RulesMatch {};

TEST_F(Dodge, OnlyASparePointDodgesAndDodgingSpendsNothing) {
    Open({CharacterTypes::Virel}, kLane);
    PawnHandler* pawn = At({1, 3});
    auto* ability = Ability<virel::SpareAPDodgeAbility>(pawn, AbilityTypes::Dodge);
    ASSERT_NE(ability, nullptr);
    int dodged = 0;
    ability->OnDodged().Add([&] { ++dodged; });
    struct Case {
        int ap;
        bool dodges;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.ap);
        // Reset for each case, so the count belongs to one TryDodge call. The dodge needs a point
        // in reserve but does not use it up: with 1 before, there is still 1 after.
        dodged = 0;
        pawn->SetAP(c.ap);
        EXPECT_EQ(ability->CanDodge(), c.dodges);
        EXPECT_EQ(ability->TryDodge(), c.dodges);
        EXPECT_EQ(dodged, c.dodges ? 1 : 0);
        EXPECT_EQ(pawn->AP(), c.ap);
    }
    virel::IDodgeMeleeHit* melee = nullptr;
    virel::IDodgeBallHit* ball = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(melee));
    ASSERT_TRUE(pawn->TryGetAbilityComponent(ball));
    // Addresses are compared, not contents: a listener added through either interface has to hear
    // dodges of both kinds.
    EXPECT_EQ(&melee->OnDodged(), &ball->OnDodged()) << "one event for both hooks";
}

class PriorityTarget : public RulesMatch {};

TEST_F(PriorityTarget, ThePlannerSeesOnlyTheMarkedPawnOfItsSideWhileItStands) {
    Open({CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce}, kLane);
    PawnHandler* marked = At({1, 6});
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(Ability<virel::PriorityTargetAbility>(marked, AbilityTypes::PriorityTarget), nullptr);
    auto sideOf = [](const virel::AIBoardState& state, Team team) {
        std::vector<PawnHandler*> pawns;
        for (const virel::AIPawnState& entry : state.PawnStates()) {
            if (entry.Team == team) {
                pawns.push_back(entry.PawnInstance);
            }
        }
        return pawns;
    };
    virel::AIBoardState state;
    state.PopulateFromBoard();
    EXPECT_EQ(sideOf(state, Team::Team1), (std::vector<PawnHandler*>{marked}));
    EXPECT_EQ(sideOf(state, Team::Team2).size(), 2u) << "the other side is unaffected";

    ASSERT_TRUE(KnockOut(marked));
    virel::AIBoardState after;
    // A state holds what the board showed when it was filled, so the knock-out needs a second one.
    // With the marked pawn gone the restriction falls away, and the planner sees the remaining two
    // of the three.
    after.PopulateFromBoard();
    EXPECT_EQ(sideOf(after, Team::Team1), TeamOf(Team::Team1));
    EXPECT_EQ(sideOf(after, Team::Team1).size(), 2u);
}

} // namespace
} // namespace rules
