// Which pawns the turn and pass events check, and for which trigger: the
// turn-start family by the pawn's ball and hit points, the lone pawn of a
// team, and the two ends of a caught pass.
#include <ostream>
#include <string>
#include <vector>

#include "game/Core/Throwing/ThrowAimData.h"
#include "tests/memoria/MemoriaFixture.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::MemoriaTypes;
using Trigger = virel::MemoriaDefinitions::TriggerTypes;

struct TurnStartCase {
    const char* name;
    Trigger trigger;
    bool holding;
    bool hurt;
    bool alone;
    bool fires;
};
void PrintTo(const TurnStartCase& c, std::ostream* os) { *os << c.name; }

class TurnStartTriggers : public MemoriaMatch, public ::testing::WithParamInterface<TurnStartCase> {};

TEST_P(TurnStartTriggers, FireForThePawnsWhoseStateMatches) {
    const TurnStartCase c = GetParam();
    const engine::Json opponents = c.alone ? engine::Json{{6, 6}} : engine::Json{{6, 6}, {6, 1}};
    const engine::Json kinds =
        c.alone ? engine::Json{"DummyThreeHP"} : engine::Json{"DummyThreeHP", "DummyThreeHP"};
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, opponents, kinds));
    PawnHandler* owner = At({6, 6});
    ASSERT_NE(owner, nullptr);
    Give(owner, Define(3, c.trigger, Mod::MemoriaOwner, Filter::NoFilter, Action::GainAP));
    if (c.holding) {
        owner->HoldBall();
    }
    if (c.hurt) {
        owner->SetHP(owner->MaxHP() - 1);
    }
    ASSERT_TRUE(Settle());
    fired.clear();

    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(Settle());

    EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
    if (c.fires) {
        EXPECT_EQ(fired[0].owner, owner);
        EXPECT_EQ(fired[0].other, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TurnStartTriggers,
    ::testing::Values(TurnStartCase{"Always", Trigger::TurnStart, false, true, false, true},
                      TurnStartCase{"WithBall", Trigger::TurnStart_WithBall, true, false, false, true},
                      TurnStartCase{"WithBallEmptyHanded", Trigger::TurnStart_WithBall, false, false, false, false},
                      TurnStartCase{"WithoutBall", Trigger::TurnStart_WithoutBall, false, false, false, true},
                      TurnStartCase{"WithoutBallHolding", Trigger::TurnStart_WithoutBall, true, false, false, false},
                      TurnStartCase{"FullHP", Trigger::TurnStart_FullHP, false, false, false, true},
                      TurnStartCase{"FullHPHurt", Trigger::TurnStart_FullHP, false, true, false, false},
                      TurnStartCase{"LastPerson", Trigger::TurnStart_LastPersonInTeam, false, false, true, true},
                      TurnStartCase{"LastPersonWithMate", Trigger::TurnStart_LastPersonInTeam, false, false, false,
                                    false}),
    [](const ::testing::TestParamInfo<TurnStartCase>& info) { return std::string(info.param.name); });

class PassTriggers : public MemoriaMatch {};

TEST_F(PassTriggers, ACaughtPassFiresPassForTheThrowerThenGetPassedForTheReceiver) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::KidForest}, {{1, 3}, {4, 3}}, {{6, 6}},
                      {"DummyThreeHP"}));
    PawnHandler* thrower = At({1, 3});
    PawnHandler* receiver = At({4, 3});
    ASSERT_NE(thrower, nullptr);
    ASSERT_NE(receiver, nullptr);
    Give(thrower, Define(4, Trigger::Pass, Mod::MemoriaOwner, Filter::NoFilter, Action::GainAP));
    Give(receiver, Define(5, Trigger::GetPassed, Mod::MemoriaOwner, Filter::NoFilter, Action::GainAP));
    thrower->HoldBall();
    ASSERT_TRUE(Settle());
    fired.clear();

    virel::ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    ASSERT_TRUE(Throw(aim));

    ASSERT_TRUE(receiver->IsHoldingBall());
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].owner, thrower);
    EXPECT_EQ(fired[0].other, receiver);
    EXPECT_EQ(fired[1].owner, receiver);
    EXPECT_EQ(fired[1].other, thrower);
}

} // namespace
} // namespace vtest
