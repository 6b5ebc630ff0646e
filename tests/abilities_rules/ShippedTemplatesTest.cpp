// Every ability type of these rules builds its component from the shipped
// template, and the passive ones explain themselves with a real hint text.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "game/AbilityComponents/BallDefenderAbility.h"
#include "game/AbilityComponents/CannotHoldBallAbility.h"
#include "game/AbilityComponents/ChargeBallAbility.h"
#include "game/AbilityComponents/CounterAbility.h"
#include "game/AbilityComponents/DamageCharactersOnKO.h"
#include "game/AbilityComponents/JumpAbility.h"
#include "game/AbilityComponents/MassShieldAbility.h"
#include "game/AbilityComponents/MeleeAttackAbility.h"
#include "game/AbilityComponents/PowerShotAbility.h"
#include "game/AbilityComponents/PriorityTargetAbility.h"
#include "game/AbilityComponents/SpareAPDodgeAbility.h"
#include "game/Core/Abilities/IHintStringProvider.h"
#include "tests/abilities_rules/RulesFixture.h"

namespace rules {
namespace {

// Runs one pawn through a table of ability types, setting each type, asking the pawn for the
// matching component and, where the row gives a text, comparing the hint. Warnings gathered in the
// log along the way are checked once at the end.
class ShippedTemplates : public RulesMatch {};

// Wraps the component class in a plain function type, so rows for different classes fit in one
// table. The pawn is only asked when the function is called, which therefore has to happen after
// SetAbility.
template <typename T>
std::function<bool(PawnHandler*)> Holds() {
    return [](PawnHandler* pawn) {
        T* component = nullptr;
        return pawn->TryGetAbilityComponent(component);
    };
}

TEST_F(ShippedTemplates, EachTypeBuildsItsComponentAndPassiveHintsAreRealTexts) {
    Open({CharacterTypes::Virel}, R"({"PlayerStartTiles": [[1, 1]], "OpponentStartTiles": [[6, 6]],
        "OpponentTeams": [{"Team": ["KidForest"]}], "BallTiles": []})");
    PawnHandler* pawn = At({1, 1});
    struct Case {
        AbilityTypes type;
        std::function<bool(PawnHandler*)> holds;
        // Left empty, the row makes no claim about hints; it does not say that the ability has
        // none.
        std::optional<std::string> passiveHint;
    };
    const Case cases[] = {
        {AbilityTypes::BallDefender, Holds<virel::BallDefenderAbility>(),
         "Works on its own: end your turn holding the ball to deflect the next hit."},
        {AbilityTypes::MeleeAttack, Holds<virel::MeleeAttackAbility>(), std::nullopt},
        {AbilityTypes::CannotHoldBall, Holds<virel::CannotHoldBallAbility>(), std::nullopt},
        {AbilityTypes::Jump, Holds<virel::JumpAbility>(), "Works on its own: moves jump over pawns and obstacles."},
        {AbilityTypes::MassShield, Holds<virel::MassShieldAbility>(), std::nullopt},
        {AbilityTypes::Shield, Holds<virel::ShieldAbility>(), std::nullopt},
        {AbilityTypes::DamageMumBossOnKO, Holds<virel::DamageCharactersOnKO>(), std::nullopt},
        {AbilityTypes::ChargeBall, Holds<virel::ChargeBallAbility>(), std::nullopt},
        {AbilityTypes::ChargeBallMumBoss, Holds<virel::ChargeBallAbility>(), std::nullopt},
        {AbilityTypes::Counter, Holds<virel::CounterAbility>(), std::nullopt},
        {AbilityTypes::PowerShot, Holds<virel::PowerShotAbility>(),
         "Works on its own: throws cost 2 action points and hit harder."},
        {AbilityTypes::Dodge, Holds<virel::SpareAPDodgeAbility>(), "Works on its own: keep an action point to dodge hits."},
        {AbilityTypes::PriorityTarget, Holds<virel::PriorityTargetAbility>(), std::nullopt},
    };
    // The same pawn takes every type in turn, and the trace adds the type's name to a failure, as
    // the checks read the same for each row.
    for (const Case& c : cases) {
        SCOPED_TRACE(virel::ToString(c.type));
        pawn->SetAbility(c.type);
        EXPECT_TRUE(c.holds(pawn));
        if (c.passiveHint) {
            virel::IHintStringProvider* hint = nullptr;
            // Stops the whole test on failure, leaving later rows untried, because the next line
            // dereferences the hint. The component check above only records its failure and goes
            // on.
            ASSERT_TRUE(pawn->TryGetAbilityComponent(hint));
            EXPECT_EQ(hint->GetHintString(), c.passiveHint);
        }
        // Gives each ability a frame on the board before the next replaces it, so warnings from
        // its first update also reach the log.
        Frames(1);
    }
    // The fixture's TearDown looks at errors only, so warnings need this check of their own. It
    // covers the opening of the match as well as the loop.
    EXPECT_TRUE(_log.warnings().empty()) << ::testing::PrintToString(_log.warnings());
}

} // namespace
} // namespace rules
