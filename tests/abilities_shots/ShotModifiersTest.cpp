// The passive throw modifiers: the exploding throw's splash, the people
// person's bonus for neighbouring team-mates, and the pass gifter's gifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/AbilityComponents/AOEDamageThrowAbility.h"
#include "game/AbilityComponents/DefenderBuff.h"
#include "game/AbilityComponents/PassGifterAbility.h"
#include "game/AbilityComponents/PeoplePersonAbility.h"
#include "game/AbilityComponents/PeoplePersonVFX.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "tests/abilities_shots/ShotsMatch.h"

namespace vtest {
namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::PawnHandler;
using virel::TilePos;
using virel::ToText;

class ShotModifiers : public ShotsMatch {
protected:
    // The events are static and outlive the fixture, while their handlers capture it. Both are
    // cleared here for each test, whether or not that test subscribed.
    void TearDown() override {
        AbilityEvents::AOEDamageDealt.RemoveAll(this);
        AbilityEvents::APGifted.RemoveAll(this);
        ShotsMatch::TearDown();
    }
    // Tests call this after setting the thrower. A splash is logged as the target's tile, with "?"
    // in front if the dealer is somebody else, so one text comparison checks both dealer and
    // target.
    void ListenToSplashes() {
        AbilityEvents::AOEDamageDealt.Add(this, [this](PawnHandler* dealer, PawnHandler* target) {
            splashes.push_back((dealer == thrower ? "" : "?") + ToText(target->MapPos()));
        });
    }
    std::vector<std::string> splashes;
    PawnHandler* thrower = nullptr;
};

// ---- Exploding throw ---------------------------------------------------------------------------

TEST_F(ShotModifiers, TheFirstHitExplodesOntoItsTeamMatesAndALaterHitIsPlain) {
    ShotsLayout layout;
    // The heroine throws from (1, 3); an ally stands beside the first target.
    layout.players = {{1, 3}, {4, 2}};
    // First target (4, 3) with team-mates east and north-east; a second target (6, 6) with one north.
    layout.opponents = {{4, 3}, {5, 3}, {5, 4}, {6, 6}, {6, 7}};
    ASSERT_TRUE(Start(layout));
    thrower = At({1, 3});
    auto* ability = Equip<virel::AOEDamageThrowAbility>(thrower, AbilityTypes::ExplodingThrow);
    ASSERT_NE(ability, nullptr);
    ListenToSplashes();

    // The first hit costs the target 2 hit points, 5 down to 3, and each splashed team-mate 1. The
    // second call passes false for the first-hit flag and must do 1 damage with no splash,
    // although a team-mate stands next to that target too.
    board->ShotHitEnemyPawn(thrower, At({4, 3}), {6, 0, 0}, true);
    board->ShotHitEnemyPawn(thrower, At({6, 6}), {0, 0, 6}, false);

    EXPECT_EQ(At({4, 3})->HP(), 3) << "the impact damage";
    EXPECT_EQ(At({5, 3})->HP(), 4);
    EXPECT_EQ(At({5, 4})->HP(), 4) << "diagonals are splashed";
    EXPECT_EQ(At({4, 2})->HP(), 5) << "the thrower's own team is never splashed";
    EXPECT_EQ(At({6, 6})->HP(), 4) << "a later hit does the standard damage";
    EXPECT_EQ(At({6, 7})->HP(), 5) << "and splashes nothing";
    // The neighbour set lists the north step's diagonals before the east neighbour.
    EXPECT_EQ(splashes, std::vector<std::string>({"(5, 4)", "(5, 3)"}));
}

// The target sits in the corner, so its neighbours on the board are just (1, 0), (0, 1) and (1,
// 1). The last is the diagonal that the switch adds or leaves out.
TEST_F(ShotModifiers, TheSplashReachesDiagonalsOnlyWhenAsked) {
    ShotsLayout layout;
    layout.players = {{4, 4}};
    // A cornered target with team-mates on both neighbours and the diagonal between them.
    layout.opponents = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    ASSERT_TRUE(Start(layout));
    thrower = At({4, 4});
    auto* ability = Equip<virel::AOEDamageThrowAbility>(thrower, AbilityTypes::ExplodingThrow);
    ASSERT_NE(ability, nullptr);
    ListenToSplashes();
    struct Case {
        bool diagonals;
        std::vector<std::string> splashed;
    };
    for (const Case& c : {Case{true, {"(1, 0)", "(1, 1)", "(0, 1)"}}, Case{false, {"(1, 0)", "(0, 1)"}}}) {
        SCOPED_TRACE(c.diagonals ? "with diagonals" : "orthogonal only");
        // Hit points are restored and the log emptied before each case, so the second run's
        // numbers do not carry damage or splashes from the first.
        for (PawnHandler* pawn : teams->GetAllActivePawns()) pawn->SetNewHP(5, 5);
        splashes.clear();
        ability->SetIncludeDiagonalTiles(c.diagonals);
        board->ShotHitEnemyPawn(thrower, At({0, 0}), {-6, 0, -6}, true);
        std::vector<std::string> got = splashes;
        std::vector<std::string> want = c.splashed;
        // Both lists are sorted because this test is about which tiles are reached. The order of
        // the splashes is checked in the test before it.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(At({1, 1})->HP(), c.diagonals ? 4 : 5);
    }
}

TEST_F(ShotModifiers, ATeamMateBehindAWallIsNotSplashed) {
    ShotsLayout layout;
    layout.players = {{1, 3}};
    // Target (4, 3); a gutter on its east side, a block north of it; team-mates east,
    // north-east (reachable only past the gutter or the block) and west.
    layout.opponents = {{4, 3}, {5, 3}, {5, 4}, {3, 3}};
    // A gutter on the west side of (5, 3) lies on the edge it shares with (4, 3), which closes the
    // east step from the target.
    layout.guttersWest = {{5, 3}};
    layout.blocked = {{4, 4}};
    ASSERT_TRUE(Start(layout));
    // This checks the layout itself. If the gutter did not block the step, the missing splash
    // below would be put down to the wrong cause.
    ASSERT_FALSE(board->IsDirectionTraversable({4, 3}, {1, 0})) << "the gutter stands between (4, 3) and (5, 3)";
    thrower = At({1, 3});
    ASSERT_NE(Equip<virel::AOEDamageThrowAbility>(thrower, AbilityTypes::ExplodingThrow), nullptr);
    ListenToSplashes();
    board->ShotHitEnemyPawn(thrower, At({4, 3}), {6, 0, 0}, true);
    // The team-mate on the open west side is still splashed, which shows that the explosion took
    // place and that the two others were spared by the barriers.
    EXPECT_EQ(splashes, std::vector<std::string>({"(3, 3)"}));
    EXPECT_EQ(At({5, 3})->HP(), 5);
    EXPECT_EQ(At({5, 4})->HP(), 5);
}

// The first hit gets the ability's own pool and sound. For a later hit both queries answer false,
// so the ability offers nothing in their place.
TEST_F(ShotModifiers, ExplodingThrowEffectsBelongToTheFirstHit) {
    ShotsLayout layout;
    layout.players = {{1, 3}};
    layout.opponents = {{4, 3}};
    ASSERT_TRUE(Start(layout));
    auto* ability = Equip<virel::AOEDamageThrowAbility>(At({1, 3}), AbilityTypes::ExplodingThrow);
    ASSERT_NE(ability, nullptr);
    virel::Pool<engine::ParticleSystem>* pool = nullptr;
    EXPECT_TRUE(ability->TryGetBallHitVFXPool(true, pool));
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->HasTemplate());
    EXPECT_TRUE(pool->TemplateIsValid()) << pool->ValidationMessage();
    EXPECT_FALSE(ability->TryGetBallHitVFXPool(false, pool));
    engine::AudioEvent sound;
    EXPECT_TRUE(ability->TryGetHitDamageAudioEvent(true, sound));
    EXPECT_TRUE(sound.IsValid());
    EXPECT_FALSE(ability->TryGetHitDamageAudioEvent(false, sound));
    engine::GameObject* trail = nullptr;
    EXPECT_TRUE(ability->TryGetBallTrailInstance(trail));
    EXPECT_NE(trail, nullptr);
    // A base damage of 1 becomes 2 on the first hit. On a later hit the base comes back unchanged,
    // so 3 stays 3.
    EXPECT_EQ(ability->GetShotDamage(1, true), 2);
    EXPECT_EQ(ability->GetShotDamage(3, false), 3);
}

// ---- People person -----------------------------------------------------------------------------

class PeoplePerson : public ShotModifiers {
protected:
    // The ability on a street kid at (3, 3) with team-mates north, east and north-west;
    // the heroine west of it and an ally south-east add nothing.
    void SetUp() override {
        // Here the thrower is a pawn from the opponents list, so "team-mate" means the other kids,
        // and the heroine and her ally are the ones to be hit.
        ShotModifiers::SetUp();
        ShotsLayout layout;
        layout.players = {{2, 3}, {4, 2}};
        layout.opponents = {{3, 3}, {3, 4}, {4, 3}, {2, 4}};
        ASSERT_TRUE(Start(layout));
        thrower = At({3, 3});
        ability = Equip<virel::PeoplePersonAbility>(thrower, AbilityTypes::PeoplePerson);
        ASSERT_NE(ability, nullptr);
    }
    virel::PeoplePersonAbility* ability = nullptr;
};

TEST_F(PeoplePerson, EachNeighbouringTeamMateAddsToTheFirstHit) {
    // Seen from (3, 3), the team-mate on (3, 4) sets the north bit, (4, 3) the east bit and (2, 4)
    // the north-west bit. The pawns on (2, 3) and (4, 2) are neighbours too but set none.
    EXPECT_EQ(ability->AllyDirectionMask(),
              virel::PeoplePersonVFX::North | virel::PeoplePersonVFX::East | virel::PeoplePersonVFX::NorthWest);
    // Three neighbouring team-mates add one point each to the base of 1, which gives 4. A later
    // hit keeps the base.
    EXPECT_EQ(ability->GetShotDamage(1, true), 4);
    EXPECT_EQ(ability->GetShotDamage(1, false), 1);
    PawnHandler* heroine = At({2, 3});
    board->ShotHitEnemyPawn(thrower, heroine, {-6, 0, 0}, true);
    // The same numbers through a real hit: the heroine drops from 5 to 1, and the ally hit later
    // in the throw from 5 to 4.
    EXPECT_EQ(heroine->HP(), 1);
    board->ShotHitEnemyPawn(thrower, At({4, 2}), {6, 0, -6}, false);
    EXPECT_EQ(At({4, 2})->HP(), 4);
}

TEST_F(PeoplePerson, TheAimShowsOneArrowPerTeamMate) {
    virel::PeoplePersonVFX* indicator = ability->AimVFXInstance();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->gameObject()->activeSelf());
    thrower->SetAim(virel::ThrowAimData(thrower, 3.14159f, 0.5f, nullptr));
    EXPECT_TRUE(indicator->gameObject()->activeSelf());
    // Slots 0, 2 and 7 are lit for the team-mates north, east and north-west, which fits eight
    // directions counted clockwise from north.
    const std::vector<bool> expected = {true, false, true, false, false, false, false, true};
    for (int i = 0; i < virel::PeoplePersonVFX::kDirectionCount; ++i) {
        // The loop stops at a missing arrow, since the next line reads from it.
        ASSERT_NE(indicator->Arrow(i), nullptr);
        EXPECT_EQ(indicator->Arrow(i)->activeSelf(), expected[i]) << "arrow " << i;
    }
    ASSERT_NE(ability->BallChargeInstance(), nullptr);
    EXPECT_TRUE(ability->BallChargeInstance()->activeSelf());
    thrower->StopAiming();
    EXPECT_FALSE(indicator->gameObject()->activeSelf());
    EXPECT_FALSE(ability->BallChargeInstance()->activeSelf());
}

TEST_F(PeoplePerson, WithoutTeamMatesTheThrowIsPlainAndTheAimShowsNothing) {
    // The lone kid: its team-mates are knocked out of the way.
    for (TilePos tile : {TilePos(3, 4), TilePos(4, 3), TilePos(2, 4)}) {
        // Each knock-out has to succeed before the next, because the damage and aim checks below
        // count on no team-mate being left around the thrower.
        ASSERT_TRUE(KnockOut(At(tile)));
    }
    EXPECT_EQ(ability->GetShotDamage(1, true), 1);
    // The variable starts out pointing at a real object, so finding null afterwards proves that
    // the refused query cleared it.
    engine::GameObject* trail = ability->BallChargeInstance();
    EXPECT_FALSE(ability->TryGetBallTrailInstance(trail));
    EXPECT_EQ(trail, nullptr);
    // The sound starts with a name for the same reason: the call answers true and must overwrite
    // it with an empty event.
    engine::AudioEvent sound("stale");
    EXPECT_TRUE(ability->TryGetThrowAudioEvent(sound)) << "the ability's silence replaces the standard sound";
    EXPECT_FALSE(sound.IsValid());
    EXPECT_FALSE(ability->TryGetCriticalThrowAudioEvent(sound));
    thrower->SetAim(virel::ThrowAimData(thrower, 0.0f, 0.5f, nullptr));
    EXPECT_FALSE(ability->AimVFXInstance()->gameObject()->activeSelf());
    EXPECT_FALSE(ability->BallChargeInstance()->activeSelf());
}

// ---- Pass gifter -------------------------------------------------------------------------------

class PassGift : public ShotModifiers {
protected:
    void SetUp() override {
        ShotModifiers::SetUp();
        ShotsLayout layout;
        layout.players = {{1, 1}, {4, 1}};
        layout.opponents = {{6, 6}};
        ASSERT_TRUE(Start(layout));
        thrower = At({1, 1});
        receiver = At({4, 1});
        // An entry names both ends, with "?" for an unexpected pawn, so a gift from or to the
        // wrong one fails the text comparison.
        AbilityEvents::APGifted.Add(this, [this](PawnHandler* gifter, PawnHandler* to) {
            gifts.push_back(std::string(gifter == thrower ? "gifter" : "?") + (to == receiver ? "->receiver" : "->?"));
        });
    }
    // The board's catch, as a caught pass makes it.
    void Pass(PawnHandler* to) {
        // The thrower's ball is taken away first, since in a pass it would already have left the
        // hand. The catch is then reported straight to the board, without a flight.
        thrower->SetIsHoldingBall(false);
        ASSERT_TRUE(board->TryDynamicBallCatchByAlly(thrower, to));
        // The frames let the effects that follow a catch play out before the test looks at points,
        // buffs and announcements.
        Frames(2);
    }
    PawnHandler* receiver = nullptr;
    std::vector<std::string> gifts;
};

TEST_F(PassGift, ACaughtPassGivesTheCatcherAnActionPoint) {
    auto* gift = Equip<virel::PassGifterAbility>(thrower, AbilityTypes::APGift);
    ASSERT_NE(gift, nullptr);
    // Starting from 0 makes the gift readable directly: 1 point afterwards is exactly what was
    // given.
    receiver->SetAP(0);
    Pass(receiver);
    EXPECT_TRUE(receiver->IsHoldingBall());
    EXPECT_EQ(receiver->AP(), 1);
    EXPECT_EQ(gifts, std::vector<std::string>({"gifter->receiver"}));
    EXPECT_EQ(receiver->GetBuffFlags(), 0) << "the plain gift carries no buff";
}

TEST_F(PassGift, TheShieldGiftComesWithOrWithoutPoints) {
    // The two rounds share one match. The case without points comes second, so the first round's
    // point must not be mistaken for a gift in it.
    for (int points : {1, 0}) {
        SCOPED_TRACE(points);
        auto* gift = Equip<virel::PassGifterAbility>(thrower, AbilityTypes::APAndDefenderGift);
        ASSERT_NE(gift, nullptr);
        gift->SetAPToGift(points);
        // The buff, the ball, the point and the log left by the previous round are removed, so
        // what is found after the pass was given by that pass.
        receiver->RemoveBuff<virel::DefenderBuff>();
        receiver->SetIsHoldingBall(false);
        receiver->SetAP(0);
        gifts.clear();
        Frames(1);
        Pass(receiver);
        EXPECT_EQ(receiver->AP(), points);
        // With 0 points to give, no point gift is announced, yet the shield buff still arrives.
        EXPECT_EQ(gifts.size(), static_cast<std::size_t>(points));
        EXPECT_NE(receiver->GetAbilityComposition()->GetBuff<virel::DefenderBuff>(), nullptr);
    }
}

// The gifter is passed in as its own catcher. Points, buff, announcement, effect and sound must
// each be withheld, and the second half shows the effect and sound working for the other pawn.
TEST_F(PassGift, CatchingItsOwnPassGivesNothing) {
    auto* gift = Equip<virel::PassGifterAbility>(thrower, AbilityTypes::APAndDefenderGift);
    ASSERT_NE(gift, nullptr);
    const int ap = thrower->AP();
    Pass(thrower);
    EXPECT_EQ(thrower->AP(), ap);
    EXPECT_TRUE(gifts.empty());
    EXPECT_EQ(thrower->GetBuffFlags(), 0);
    gift->PlayPassMadeVFX(thrower);
    ASSERT_NE(gift->PassReceivedVFXInstance(), nullptr);
    EXPECT_FALSE(gift->PassReceivedVFXInstance()->activeSelf());
    engine::AudioEvent sound;
    // The sound has to stay invalid when the query is refused, so a caller is not left with
    // something to play.
    EXPECT_FALSE(gift->TryGetPassMadeAudioEvent(sound, thrower));
    EXPECT_FALSE(sound.IsValid());

    gift->PlayPassMadeVFX(receiver);
    EXPECT_TRUE(gift->PassReceivedVFXInstance()->activeSelf());
    // The effect is moved to the catcher when played, so the positions must match exactly.
    EXPECT_EQ(gift->PassReceivedVFXInstance()->transform()->position(), receiver->transform()->position());
    EXPECT_TRUE(gift->TryGetPassMadeAudioEvent(sound, receiver));
    EXPECT_EQ(sound, gift->GetPassMadeAudioEvent());
}

// Endless points are kept as the special value kInfiniteAP. Adding 1 to it would turn it into an
// ordinary number, so the gift is skipped and not announced.
TEST_F(PassGift, AGiftToAPawnWithEndlessPointsLeavesThemEndless) {
    ASSERT_NE(Equip<virel::PassGifterAbility>(thrower, AbilityTypes::APGift), nullptr);
    receiver->SetInfiniteAP(true);
    Pass(receiver);
    EXPECT_EQ(receiver->AP(), PawnHandler::kInfiniteAP);
    EXPECT_TRUE(gifts.empty());
}

TEST_F(PassGift, TheHeldBallEffectShowsExactlyWhileHolding) {
    // The ball is taken away before the ability is equipped, so the first check sees the effect's
    // state for a pawn with empty hands.
    thrower->SetIsHoldingBall(false);
    auto* gift = Equip<virel::PassGifterAbility>(thrower, AbilityTypes::APGift);
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(gift->BallHeldVFXInstance(), nullptr);
    EXPECT_FALSE(gift->BallHeldVFXInstance()->activeSelf());
    // No frame is run between the changes and the checks, so the effect has to follow the holding
    // state at once.
    thrower->HoldBall();
    EXPECT_TRUE(gift->BallHeldVFXInstance()->activeSelf());
    thrower->SetIsHoldingBall(false);
    EXPECT_FALSE(gift->BallHeldVFXInstance()->activeSelf());
}

} // namespace
} // namespace vtest
