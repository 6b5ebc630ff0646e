// What the actions do on the board: damage against a defender buff, traps
// refused under a live opponent, healing tiles moved to the closest vacant
// tile, a resting ball pulled to its owner and a ball knocked out of hand.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/DefenderBuff.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/DamageTrap.h"
#include "game/Core/BoardItems/SlowTrap.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "tests/memoria/MemoriaFixture.h"

namespace {
// A plain acting tile, so placement is tested apart from what a healing tile does.
class MemoriaTestTile : public virel::ActivatableTileBase {};
ENGINE_REGISTER_COMPONENT(MemoriaTestTile);
} // namespace

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::MemoriaTypes;

class MemoriaActions : public MemoriaMatch {
protected:
    // Points the board's acting-tile templates at test templates.
    void UseTileTemplates() {
        engine::Templates::Register("test/memoria/SlowTrap",
                                    engine::Json{{"name", "SlowTrap"}, {"components", {{{"type", "SlowTrap"}}}}});
        engine::Templates::Register("test/memoria/HealingTile",
                                    engine::Json{{"name", "HealingTile"}, {"components", {{{"type", "MemoriaTestTile"}}}}});
        const engine::Json fields = {{"_slowTileTemplate", "test/memoria/SlowTrap"},
                                     {"_healingTileTemplate", "test/memoria/HealingTile"}};
        engine::Archive reader = engine::Archive::Reader(fields, "memoria test board");
        board->Serialize(reader);
    }
    virel::ActivatableTileBase* TileOn(TilePos tile) const {
        virel::ActivatableTileBase* found = nullptr;
        return board->TryGetActivatableTile(tile, found) ? found : nullptr;
    }
};

TEST_F(MemoriaActions, DamageIsDeflectedByADefenderBuffWhichIsUsedUp) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, {{2, 1}, {1, 2}}, {"KidForest", "KidForest"}));
    PawnHandler* owner = FirstOf(Team::Team1);
    PawnHandler* shielded = At({2, 1});
    PawnHandler* open = At({1, 2});
    ASSERT_NE(shielded->AddBuff("buffs/DefenderBuff"), nullptr);
    ASSERT_TRUE(shielded->GetBuffFlags() & virel::BaseBuffComponent::DefenderBuff);
    Give(owner, Define(4, Trigger::TurnEnd, Mod::AdjacentToMemoriaOwner, Filter::Enemy, Action::Damage));

    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(Settle());

    EXPECT_EQ(shielded->HP(), shielded->MaxHP()) << "deflected";
    EXPECT_FALSE(shielded->GetBuffFlags() & virel::BaseBuffComponent::DefenderBuff) << "and the shield is spent";
    EXPECT_EQ(open->HP(), open->MaxHP() - 1);
}

TEST_F(MemoriaActions, ShieldAndSpeedActionsGiveTheTablesBuffsOnce) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{1, 1}, {4, 4}}, {{6, 6}},
                      {"KidForest"}));
    PawnHandler* owner = At({1, 1});
    PawnHandler* mate = At({4, 4});
    PawnHandler* enemy = FirstOf(Team::Team2);
    struct Case {
        Action action;
        int flag;
    };
    int slot = 5;
    for (const Case c : {Case{Action::Shield, virel::BaseBuffComponent::DefenderBuff},
                         Case{Action::MovementSpeed, virel::BaseBuffComponent::MovementSpeedBuff}}) {
        Give(owner, Define(slot++, Trigger::AnyBallGain, Mod::EveryOneExceptYou, Filter::Ally, c.action));
        owner->HoldBall();
        owner->HoldBall();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(mate->GetBuffFlags() & c.flag);
        EXPECT_FALSE(owner->GetBuffFlags() & c.flag);
        EXPECT_FALSE(enemy->GetBuffFlags() & c.flag);
    }
}

struct TrapCase {
    const char* name;
    virel::MemoriaDefinitions::ActionTypes action;
};
void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }

class TrapActions : public MemoriaActions, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapActions, AreNotPlacedUnderALiveOpponent) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate}, {{1, 1}, {3, 3}},
                      {{1, 2}, {5, 5}}, {"KidForest", "KidForest"}));
    UseTileTemplates();
    Give(At({1, 1}), Define(5, Trigger::TurnEnd, Mod::EveryoneIncludingYou, Filter::NoFilter, GetParam().action));

    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(Settle());

    for (const TilePos tile : {TilePos(1, 1), TilePos(3, 3)}) {
        EXPECT_NE(TileOn(tile), nullptr) << virel::ToText(tile);
    }
    for (const TilePos tile : {TilePos(1, 2), TilePos(5, 5)}) {
        EXPECT_EQ(TileOn(tile), nullptr) << virel::ToText(tile);
    }
    if (GetParam().action == Action::SlowTrap) {
        EXPECT_NE(dynamic_cast<virel::SlowTrap*>(TileOn({1, 1})), nullptr);
    } else {
        EXPECT_NE(dynamic_cast<virel::DamageTrap*>(TileOn({1, 1})), nullptr);
    }
    EXPECT_EQ(Posts("Play_TestMemoria", At({1, 1})), 2u) << "tile actions sound on the owner, once per tile";
}

INSTANTIATE_TEST_SUITE_P(Actions, TrapActions,
                         ::testing::Values(TrapCase{"SlowTrap", virel::MemoriaDefinitions::ActionTypes::SlowTrap},
                                           TrapCase{"DamageTrap", virel::MemoriaDefinitions::ActionTypes::DamageTrap}),
                         [](const ::testing::TestParamInfo<TrapCase>& info) { return std::string(info.param.name); });

struct HealTileCase {
    const char* name;
    // A team-mate on (0, 3), the first of the owner's four nearest tiles in board order.
    bool blockWest;
    virel::TilePos expected;
};
void PrintTo(const HealTileCase& c, std::ostream* os) { *os << c.name; }

class HealTileAction : public MemoriaActions, public ::testing::WithParamInterface<HealTileCase> {};

TEST_P(HealTileAction, GoesToTheClosestVacantTile) {
    const HealTileCase c = GetParam();
    ASSERT_TRUE(Begin({CharacterTypes::Virel, CharacterTypes::ChapterZeroTeammate},
                      {{1, 3}, c.blockWest ? engine::Json{0, 3} : engine::Json{6, 0}}, {{6, 6}}, {"KidForest"}));
    UseTileTemplates();
    PawnHandler* owner = At({1, 3});
    Give(owner, Define(6, Trigger::AnyBallGain, Mod::MemoriaOwner, Filter::NoFilter, Action::HealTile));
    owner->HoldBall();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TileOn({1, 3}), nullptr) << "not under the owner";
    EXPECT_NE(TileOn(c.expected), nullptr);
    EXPECT_EQ(board->ActivatableTiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, HealTileAction,
                         ::testing::Values(HealTileCase{"WestIsFree", false, {0, 3}},
                                           HealTileCase{"WestIsTaken", true, {1, 2}}),
                         [](const ::testing::TestParamInfo<HealTileCase>& info) { return std::string(info.param.name); });

TEST_F(MemoriaActions, AnAdjacentRestingBallIsPulledIntoTheOwnersHandsAtTwoUnitsPerSecond) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 0}}, {{6, 6}}, {"KidForest"}, {{3, 1}}));
    PawnHandler* owner = FirstOf(Team::Team1);
    ASSERT_FALSE(owner->IsHoldingBall());
    Give(owner, Define(7, Trigger::AnyMove, Mod::AdjacentToMemoriaOwner, Filter::EmptyTiles,
                       Action::TeleportStaticBallToMe));
    board->StartCoroutine(board->MovePawnToTile(owner, {2, 1}, false));
    ASSERT_TRUE(RunUntil([&] { return !fired.empty(); }));
    const int start = engine::Time::frameCount();
    ASSERT_TRUE(RunUntil([&] { return owner->IsHoldingBall(); }));
    const int frames = engine::Time::frameCount() - start;
    // One tile at 2 units per second: half a second of 1/60 s frames.
    EXPECT_NEAR(frames, 30, 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(board->GetBallOnMapPos({3, 1}), nullptr);
    EXPECT_EQ(board->GetActiveStaticBalls().ToList().size(), 0u);
}

TEST_F(MemoriaActions, DisarmDropsTheBallOnTheTileClosestToTheHolder) {
    ASSERT_TRUE(Begin({CharacterTypes::Virel}, {{1, 1}}, {{3, 3}, {6, 6}}, {"KidForest", "KidForest"}));
    PawnHandler* owner = FirstOf(Team::Team1);
    PawnHandler* holder = At({3, 3});
    PawnHandler* emptyHanded = At({6, 6});
    holder->HoldBall();
    Give(owner, Define(8, Trigger::TurnEnd, Mod::EveryOneExceptYou, Filter::Enemy, Action::Disarm));

    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(Settle());

    EXPECT_FALSE(holder->IsHoldingBall());
    EXPECT_NE(board->GetBallOnMapPos(board->GetClosestVacantTile(holder->transform()->position())), nullptr);
    EXPECT_EQ(Posts("Play_TestMemoria", holder), 1u);
    EXPECT_EQ(Posts("Play_TestMemoria", emptyHanded), 0u) << "no ball, no disarm, no sound";
}

} // namespace
} // namespace vtest
