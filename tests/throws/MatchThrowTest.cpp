// A throw in a running match: from the aim through the ball's contact, the
// board's hit, the pawn's hit points and its knock-out to the team's
// elimination and the end of the match.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::DynamicBallHandler;
using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;
using virel::ThrowDecalType;

// Plays whole throws in a started match and checks what they leave behind: hit points, action
// points, buffs, events and the result. Set-up loads a level with one thrower and one dummy and
// gives the thrower the ball. The tests then start the board's throw coroutine, run the match
// until a condition holds and read the outcome. Listeners record what happens on the way, so the
// order of events can be checked as well as the end state.
class MatchThrow : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel};
        // The heroine on (1, 3), one training dummy of 1 hit point two tiles east of her.
        const engine::Json level = engine::Json::parse(R"({
            "PlayerStartTiles": [[1, 3]],
            "OpponentStartTiles": [[3, 3]],
            "OpponentTeams": [{"Team": ["DummyOneHP"]}],
            "BallTiles": []})");
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        // The map's ground and walls.
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        // The wall's face is at x = 7.5, behind the dummy on the same line of throw.
        AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
        thrower = FirstOf(Team::Team1);
        target = FirstOf(Team::Team2);
        // A failed ASSERT in set-up keeps the test body from running, so the tests use both
        // pointers without checking them again.
        ASSERT_NE(thrower, nullptr);
        ASSERT_NE(target, nullptr);
        // With one hit point, a single plain hit is enough to knock the dummy out.
        ASSERT_EQ(target->HP(), 1);
        thrower->HoldBall();
    }


    PawnHandler* thrower = nullptr;
    PawnHandler* target = nullptr;
};

TEST_F(MatchThrow, AThrowAtTheLastOpponentKnocksItOutAndWinsTheMatch) {
    ASSERT_TRUE(virel::ThrowHelper::PawnCanHitPawn(thrower, target)) << "nothing stands between them";
    // Angle 0 points east along +x, from (1, 3) straight at the dummy on (3, 3).
    const ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    const virel::BallThrowResult& prediction = board->CalculateThrow(aim);
    ASSERT_FALSE(prediction.PawnDecals().empty());
    EXPECT_EQ(prediction.FirstPawnHitType(), ThrowDecalType::HitEnemy);

    // The three listeners share one list, which makes the order between different events visible.
    std::vector<std::string> journal;
    board->OnPawnDamagedByBall.Add([&](PawnHandler* pawn, int damage) {
        journal.push_back("damaged by ball " + std::to_string(damage) + (pawn == target ? " target" : " other"));
    });
    teams->OnPawnEliminated.Add([&](PawnHandler* pawn) { journal.push_back(pawn == target ? "eliminated target" : "eliminated other"); });
    DynamicBallHandler::OnBallHit.Add(this, [&](int hits, virel::IBallHitDamgeFX*, DynamicBallHandler*, PawnHandler* by) {
        journal.push_back("ball hit " + std::to_string(hits) + (by == thrower ? " by thrower" : ""));
    });
    const int apBefore = thrower->AP();
    // Clearing the events first means the wait below can't end on something logged before the
    // throw.
    events.clear();
    // The throw is a coroutine that goes on while RunUntil advances the match, so nothing can be
    // checked right after this call.
    board->StartCoroutine(board->ThrowBall(aim));
    ASSERT_TRUE(RunUntil([&] { return !events.empty() && events.back() == "OutroComplete"; }, 1200))
        << "events: " << ::testing::PrintToString(events);
    // This event is static and outlives the test, while its listener holds a reference to the
    // local journal, so it has to be removed here.
    DynamicBallHandler::OnBallHit.RemoveAll(this);

    EXPECT_EQ(target->HP(), 0);
    EXPECT_FALSE(target->gameObject()->activeSelf()) << "knocked out and off the board";
    EXPECT_EQ(teams->GetCurrentPawnCountForTeam(Team::Team2), 0);
    EXPECT_EQ(thrower->AP(), apBefore - 1);
    // The hit-point setter registers the knock-out inside the damage, before the board announces it.
    EXPECT_EQ(journal, (std::vector<std::string>{"eliminated target", "damaged by ball 1 target", "ball hit 1 by thrower"}));
    EXPECT_NE(std::find(events.begin(), events.end(), "Eliminated Team2"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Concluded Team1"), events.end());
    EXPECT_EQ(board->DynamicBallInstance()->NumberOfKOsInLastFlight(), 1);
}

TEST_F(MatchThrow, AChargedBallAndADamageGateChargeBothAddToTheHitAndAreSpent) {
    thrower->AddBuff("buffs/ChargedBallBuff");
    thrower->AddBuff("buffs/DamageGateBallBuff");
    Frames(1);
    // Comparing the whole flag value also shows that no other buff is active.
    ASSERT_EQ(thrower->GetBuffFlags(), virel::BaseBuffComponent::ChargeBall | virel::BaseBuffComponent::DamageGateBuff);
    std::vector<int> damages;
    board->OnPawnDamagedByBall.Add([&](PawnHandler* pawn, int damage) {
        if (pawn == target) damages.push_back(damage);
    });
    board->StartCoroutine(board->ThrowBall(ThrowAimData(thrower, 0.0f, 1.0f, nullptr)));
    // Damage is reported before the movement has finished, so the wait covers both before the
    // flags are read.
    ASSERT_TRUE(RunUntil([&] { return !damages.empty() && !board->MovementOnBoardInProgress(); }, 1200));
    // 1 + 1 + 1 = 3, although the dummy has one hit point: the reported damage is not cut down to
    // what was left. Comparing the list also demands exactly one hit.
    EXPECT_EQ(damages, std::vector<int>{3}) << "the base hit plus one from each charge";
    EXPECT_EQ(thrower->GetBuffFlags(), 0) << "both charges are used up by the hit";
}

} // namespace
} // namespace vtest
