// The ability composition: building from the table, the one-answer and
// all-answers lookups, buffs, and the flag-word restore.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "tests/abilities/AbilityFixture.h"

namespace probe {

// Answers the damage hook with a value that names it.
class DamageAbility : public virel::BaseAbilityComponent, public virel::IShotDamageOverride {
public:
    void Serialize(engine::Archive& archive) override { archive.Field("damage", damage); }
    int GetShotDamage(int, bool) override { return damage; }
    // The default differs from the 4 and 7 set by the templates, so a field that was not read
    // would show up as 10.
    int damage = 10;
};
// A second class: a template holds one component of each type.
class OtherDamageAbility : public DamageAbility {};

// Implements the cost hook but not the damage hook, so damage lookups must pass over it while a
// cost lookup must find it.
class CostAbility : public virel::BaseAbilityComponent, public virel::IThrowAPOverride {
public:
    int GetThrowAPOverride() override { return 2; }
};

// Bit is both the buff's flag and the amount it adds, so an answer names its buff: with a base of
// 1, Bit 8 gives 9 and Bit 2 gives 3. Each Bit is a class of its own, which matters because a pawn
// holds one buff per class.
template <int Bit>
class DamageBuff : public virel::BaseBuffComponent, public virel::IShotDamageOverride {
public:
    BuffsTypes GetBuffType() const override { return static_cast<BuffsTypes>(Bit); }
    int GetShotDamage(int baseDamage, bool) override { return baseDamage + Bit; }
    // Only counts the call and does not remove the buff, so a test can still read the counters
    // afterwards.
    void RemoveByUndo() override { ++removedByUndo; }
    void RefreshAfterUndo() override { ++refreshed; }
    int removedByUndo = 0;
    int refreshed = 0;
};
using PlusOneBuff = DamageBuff<8>;
using DefendBuff = DamageBuff<2>;

// Has no damage hook, so it never adds to a damage walk. It is a registered class because a buff
// template has to name its component type.
class TemplateBuff : public virel::BaseBuffComponent {
public:
    BuffsTypes GetBuffType() const override { return CounterBuff; }
};

} // namespace probe

// The second argument is the name that templates use as "type". The DamageBuff classes need no
// such name, since tests add them by class.
ENGINE_REGISTER_COMPONENT_AS(probe::DamageAbility, ProbeDamageAbility);
ENGINE_REGISTER_COMPONENT_AS(probe::OtherDamageAbility, ProbeOtherDamageAbility);
ENGINE_REGISTER_COMPONENT_AS(probe::CostAbility, ProbeCostAbility);
ENGINE_REGISTER_COMPONENT_AS(probe::TemplateBuff, ProbeTemplateBuff);

namespace {

using virel::AbilityTypes;
using virel::IShotDamageOverride;
using virel::PawnHandler;

// Adds one ability to the fixture's table, with two damage components around a cost component, so
// that lookups can be told apart by the numbers they return. The composition is listed last in the
// template, yet it must still pick up the components listed before it.
class Composition : public vtest::AbilityFixture {
protected:
    void SetUp() override {
        AbilityFixture::SetUp();
        RegisterAbility(AbilityTypes::PowerShot, {{{"type", "ProbeDamageAbility"}, {"fields", {{"damage", 4}}}},
                                                  {{"type", "ProbeCostAbility"}},
                                                  {{"type", "ProbeOtherDamageAbility"}, {"fields", {{"damage", 7}}}},
                                                  {{"type", "AbilityComposition"}}});
    }

    // Calls each damage hook with a base of 1 and keeps the order of the walk. Components answer
    // with their own number and buffs with 1 + Bit, so the list shows who answered and when.
    static std::vector<int> Damages(PawnHandler* pawn) {
        std::vector<int> values;
        for (IShotDamageOverride* hook : pawn->GetAbilityComponentsOfType<IShotDamageOverride>()) {
            values.push_back(hook->GetShotDamage(1, true));
        }
        return values;
    }
};

TEST_F(Composition, IsBuiltFromTheTableAsAChildOfThePawnAndInitialisesItsComponentsInOrder) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::PowerShot);
    virel::AbilityComposition* composition = pawn->GetAbilityComposition();
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->transform()->parent(), pawn->transform());
    EXPECT_EQ(composition->Pawn(), pawn);
    // The template lists four components, but the composition does not count itself.
    ASSERT_EQ(composition->AbilityComponents().size(), 3u) << "the components on the template's root, in order";
    EXPECT_TRUE(pawn->HasAbility());
    EXPECT_EQ(pawn->GetAbilityType(), AbilityTypes::PowerShot);
    for (const auto& component : composition->AbilityComponents()) {
        EXPECT_EQ(component->Pawn(), pawn);
    }
    // The cost component between the two has no damage hook and is skipped without leaving a gap.
    EXPECT_EQ(Damages(pawn), (std::vector<int>{4, 7}));
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(Composition, AnAbilityMissingFromTheTableIsLoggedAndLeavesAnEmptyComposition) {
    // Lasso is never given a template here. The pawn still gets a composition object, so lookups
    // on it fail normally and HasAbility is what tells the two cases apart.
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::Lasso);
    ASSERT_NE(pawn->GetAbilityComposition(), nullptr);
    EXPECT_EQ(pawn->GetAbilityComposition()->gameObject()->name(), "MakeshiftAbilityComposition");
    EXPECT_FALSE(pawn->HasAbility());
    IShotDamageOverride* hook = nullptr;
    EXPECT_FALSE(pawn->TryGetAbilityComponent(hook));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Pawn Pawn tried to set ability Lasso but it cannot be found in the "
                                                  "Ability definitions table"));
}

TEST_F(Composition, SettingAnotherAbilityReplacesTheComposition) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::PowerShot);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    // Destruction is deferred, hence the frame before the check.
    engine::Ref<virel::AbilityComposition> first(pawn->GetAbilityComposition());
    pawn->SetAbility(AbilityTypes::None);
    Frames(1);
    EXPECT_FALSE(first) << "the previous composition's object is destroyed";
    EXPECT_FALSE(pawn->HasAbility());
}

TEST_F(Composition, OneAnswerIsTheFirstBuffElseTheFirstComponent) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::PowerShot);
    IShotDamageOverride* hook = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook->GetShotDamage(1, true), 4) << "without buffs: the first component in array order";

    // The buff with the lower bit is added first on purpose: the answer 1 + 2 = 3 must follow the
    // order of adding, not the flag value.
    pawn->AddBuff<probe::DefendBuff>();
    pawn->AddBuff<probe::PlusOneBuff>();
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook->GetShotDamage(1, true), 3) << "the buff added first answers before every component";

    // With the first buff gone, the remaining one moves up and answers 1 + 8 = 9, still ahead of
    // the component's 4.
    pawn->RemoveBuff<probe::DefendBuff>();
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook->GetShotDamage(1, true), 9);

    // Neither the remaining buff nor the damage components have this hook, so the lookup has to go
    // on past them to the cost component.
    virel::IThrowAPOverride* cost = nullptr;
    EXPECT_TRUE(pawn->TryGetAbilityComponent(cost)) << "a capability only a component has is still found";
}

TEST_F(Composition, APawnWithoutCompositionAnswersNothing) {
    engine::GameObject* object = engine::GameObject::Create("Bare");
    auto* pawn = object->AddComponent<PawnHandler>();
    // Starts as a non-null value that is never dereferenced, so the check below proves that a
    // failed lookup writes nullptr instead of leaving the pointer alone.
    IShotDamageOverride* hook = reinterpret_cast<IShotDamageOverride*>(0x1);
    EXPECT_FALSE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook, nullptr);
    EXPECT_TRUE(Damages(pawn).empty());
    // Init was never called, so there is no composition to hold a buff. Callers must expect
    // nullptr here as well as for a duplicate.
    EXPECT_EQ(pawn->AddBuff<probe::PlusOneBuff>(), nullptr);
    EXPECT_EQ(pawn->GetAbilityDescription(), nullptr);
}

TEST_F(Composition, AllAnswersAreEveryBuffThenEveryComponentFromCopiesTakenOncePerFrame) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::PowerShot);
    pawn->AddBuff<probe::PlusOneBuff>();
    // This first walk fixes the lists for the rest of the frame: 1 + 8 = 9 from the buff, then 4
    // and 7 from the components.
    EXPECT_EQ(Damages(pawn), (std::vector<int>{9, 4, 7})) << "copies taken by this frame's first walk";

    pawn->AddBuff<probe::DefendBuff>();
    IShotDamageOverride* hook = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook->GetShotDamage(1, true), 9) << "the one answer sees the table as it is";
    EXPECT_EQ(Damages(pawn), (std::vector<int>{9, 4, 7})) << "a buff added later in the frame is not walked yet";

    // The copies are taken anew in the next frame, and DefendBuff's 1 + 2 = 3 then appears after
    // the older buff and before the components.
    Frames(1);
    EXPECT_EQ(Damages(pawn), (std::vector<int>{9, 3, 4, 7})) << "the next frame's walk sees it";
}

TEST_F(Composition, AHookMayRemoveItsOwnBuffWhileTheWalkGoesOn) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::PowerShot);
    pawn->AddBuff<probe::PlusOneBuff>();
    // A new frame makes the walk below take its own copies with the buff in them.
    Frames(1);
    std::vector<int> seen;
    for (IShotDamageOverride* hook : pawn->GetAbilityComponentsOfType<IShotDamageOverride>()) {
        seen.push_back(hook->GetShotDamage(1, true));
        // The first pass removes the buff that has just answered, and the later passes ask again
        // for one already gone. The loop runs over copies, so both components are still reached.
        pawn->RemoveBuff<probe::PlusOneBuff>();
    }
    EXPECT_EQ(seen, (std::vector<int>{9, 4, 7}));
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
}

TEST_F(Composition, BuffsDoNotStackAndTheirFlagsCombine) {
    PawnHandler* pawn = MakePawn({2, 2});
    ASSERT_NE(pawn->AddBuff<probe::PlusOneBuff>(), nullptr);
    // A duplicate returns nullptr rather than the buff already held, so the result cannot be used
    // to reach the existing one.
    EXPECT_EQ(pawn->AddBuff<probe::PlusOneBuff>(), nullptr) << "one buff per class";
    pawn->AddBuff<probe::DefendBuff>();
    EXPECT_EQ(pawn->GetBuffFlags(), 8 | 2);

    engine::Templates::Register("test/buffs/Counter", engine::Json{{"name", "CounterBuff"},
                                                                   {"components", {{{"type", "ProbeTemplateBuff"}}}}});
    virel::BaseBuffComponent* fromTemplate = pawn->AddBuff(std::string("test/buffs/Counter"));
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->Pawn(), pawn);
    EXPECT_EQ(fromTemplate->transform()->parent(), pawn->GetAbilityComposition()->transform())
        << "a buff from a template lives on its own child of the composition";
    // The one-per-class rule also covers buffs made from a template.
    EXPECT_EQ(pawn->AddBuff(std::string("test/buffs/Counter")), nullptr);
    // The three flags combine to 8 + 2 + 16 = 26, and a refused duplicate changes nothing.
    EXPECT_EQ(pawn->GetBuffFlags(), 8 | 2 | 16);

    // Taken before the removal, because the buff pointer must not be used to reach its object
    // afterwards.
    engine::Ref<engine::GameObject> holder(fromTemplate->gameObject());
    // A buff added by template name can be removed by its class. The flag goes at once, while its
    // object lasts until deferred destruction has run.
    pawn->RemoveBuff<probe::TemplateBuff>();
    EXPECT_EQ(pawn->GetBuffFlags(), 8 | 2) << "the entry is gone at once";
    Frames(1);
    EXPECT_FALSE(holder) << "its own object goes with it";
    // Only the buff's own child object may be destroyed. The composition it hung under has to stay
    // active.
    EXPECT_TRUE(pawn->GetAbilityComposition()->gameObject()->activeSelf());
}

TEST_F(Composition, ApplyingAFlagWordRemovesRefreshesAndAsksForTheMissingBuffs) {
    PawnHandler* pawn = MakePawn({2, 2});
    auto* plusOne = pawn->AddBuff<probe::PlusOneBuff>();
    auto* defend = pawn->AddBuff<probe::DefendBuff>();
    std::vector<int> asked;
    // The event is static and shared by all compositions, so it passes the pawn concerned. The
    // lambda refers to locals, so it is removed as soon as the call is over.
    virel::AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.Add(
        this, [&](PawnHandler* who, virel::BaseBuffComponent::BuffsTypes bits) {
            EXPECT_EQ(who, pawn);
            asked.push_back(bits);
        });
    // The pawn holds 8 and 2, and the word asks for 8, 1 and 64. Bit 8 is in both and is
    // refreshed, bit 2 is held but not wanted and is removed by undo, and bits 1 and 64 are wanted
    // but not held.
    pawn->ApplyBuffsFromFlag(8 | 1 | 64);
    virel::AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.RemoveAll(this);
    EXPECT_EQ(plusOne->refreshed, 1);
    EXPECT_EQ(plusOne->removedByUndo, 0);
    EXPECT_EQ(defend->removedByUndo, 1);
    // The missing bits arrive together in one call as 1 + 64 = 65, not in one call per buff, so a
    // listener has to split the word itself.
    EXPECT_EQ(asked, (std::vector<int>{1 | 64}));
}

} // namespace
