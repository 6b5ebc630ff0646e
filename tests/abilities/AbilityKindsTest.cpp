// Activatable and toggleable abilities: their conditions, what they spend and
// raise, undo, and the hint texts the HUD shows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "tests/abilities/AbilityFixture.h"

namespace {

using virel::AbilityTypes;
using virel::ActivatableAbilityComponent;
using virel::PawnHandler;
using virel::ToggleableAbilityComponent;

// Each test makes a pawn whose ability comes from a template registered in SetUp, then drives the
// ability component directly and checks four outputs: the pawn's AP, the posted sounds, the active
// state of the effect objects and the raised events. Both templates cost 2, which is also the
// fixture character's full AP, so an AP of 1 is always one short. The toggles member collects the
// shared toggle event in order.
class AbilityKinds : public vtest::AbilityFixture {
protected:
    void SetUp() override {
        AbilityFixture::SetUp();
        // The effect template has a name and no components, because the tests read only its active
        // state and parent. It is registered before pawns are made, since the effect instance
        // already exists after MakePawn.
        engine::Templates::Register("test/vfx/Flash", engine::Json{{"name", "Flash"}});
        RegisterAbility(AbilityTypes::ChargeBall,
                        {{{"type", "AbilityComposition"}},
                         {{"type", "ActivatableAbilityComponent"},
                          {"fields", {{"_activationAPCost", 2}, {"_activatedSfx", "Play_Charge"}, {"_activatedVfx", "test/vfx/Flash"}}}}});
        RegisterAbility(AbilityTypes::TrapCage,
                        {{{"type", "AbilityComposition"}},
                         {{"type", "ToggleableAbilityComponent"},
                          {"fields",
                           {{"_apCost", 2},
                            {"_toggledOnSfx", "Play_On"},
                            {"_toggledOffSfx", "Play_Off"},
                            {"_toggledOnVfx", "test/vfx/Flash"},
                            {"_toggledOffVfx", "test/vfx/Flash"}}}}});
        // Posts counts from this point, so a sound posted during the setup above cannot spoil an
        // exact count.
        engine::Audio::recorder()->Clear();
        // The event belongs to the class, not to a pawn, so it collects the toggles of every pawn
        // in the test. The fixture pointer is the key used to remove the listener.
        virel::AbilityEvents::AbilityToggleChanged.Add(this, [this](bool state) { toggles.push_back(state); });
    }
    void TearDown() override {
        // The listener writes to a member of this fixture, so it has to go before the fixture
        // does.
        virel::AbilityEvents::AbilityToggleChanged.RemoveAll(this);
        AbilityFixture::TearDown();
    }

    // The type of the out pointer selects the component looked for. A miss is a non-fatal test
    // failure and returns nullptr, so execution continues in the calling test.
    template <typename T>
    T* Component(PawnHandler* pawn) {
        T* component = nullptr;
        EXPECT_TRUE(pawn->TryGetAbilityComponent(component));
        return component;
    }
    static std::size_t Posts(const char* name) { return engine::Audio::recorder()->CountPosts(name); }

    std::vector<bool> toggles;
};

TEST_F(AbilityKinds, ActivationPaysCurrentMinusCostInsideOneMovementBracket) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::ChargeBall);
    // Full is 2 AP, exactly the cost, so a successful activation must leave 2 - 2 = 0.
    pawn->SetAPToFull(true);
    auto* ability = Component<ActivatableAbilityComponent>(pawn);
    ASSERT_NE(ability, nullptr);
    ASSERT_NE(ability->ActivatedVfxInstance(), nullptr);
    EXPECT_FALSE(ability->ActivatedVfxInstance()->activeSelf()) << "made hidden at Init";

    std::vector<bool> movement;
    board->OnMovementOnBoardInProgress.Add([&](bool moving) { movement.push_back(moving); });
    int used = 0;
    // OnAPUsed is static and the lambda refers to a local counter, so the listener is removed
    // straight after the one call it has to observe.
    PawnHandler::OnAPUsed.Add(this, [&](PawnHandler*) { ++used; });
    ASSERT_TRUE(ability->TryActivate());
    PawnHandler::OnAPUsed.RemoveAll(this);
    EXPECT_EQ(pawn->AP(), 0);
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(ability->IsActivated());
    EXPECT_TRUE(ability->ActivatedVfxInstance()->activeSelf());
    EXPECT_EQ(Posts("Play_Charge"), 1u);
    // The bracket's closing notice is checked only after these frames have run.
    Frames(2);
    // Exactly one true and one false: a second pair would mean that paying and activating each
    // opened their own movement bracket.
    EXPECT_EQ(movement, (std::vector<bool>{true, false}));
    EXPECT_FALSE(board->MovementOnBoardInProgress());

    // AP is refilled so that the refusal can come only from the activated state. The balance of 2
    // afterwards shows that the refused call did not charge.
    pawn->SetAPToFull(true);
    EXPECT_FALSE(ability->TryActivate()) << "an activated ability stays activated until the ability clears it";
    EXPECT_EQ(pawn->AP(), 2);
}

TEST_F(AbilityKinds, ActivationIsRefusedWithoutSideEffectsWhenThePawnCannotPay) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::ChargeBall);
    pawn->SetAP(1);
    auto* ability = Component<ActivatableAbilityComponent>(pawn);
    EXPECT_FALSE(ability->CanActivate());
    EXPECT_FALSE(ability->TryActivate());
    EXPECT_EQ(pawn->AP(), 1);
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_EQ(Posts("Play_Charge"), 0u);
    EXPECT_EQ(ability->GetHintString(), "Not enough action points.");
    // The hint follows the pawn's current AP: at 2 the cost is met, and no value means there is
    // nothing to explain.
    pawn->SetAP(2);
    EXPECT_EQ(ability->GetHintString(), std::nullopt);
}

TEST_F(AbilityKinds, InfiniteAndLockedPawnsPayThroughTheSetter) {
    PawnHandler* infinite = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::ChargeBall);
    infinite->SetInfiniteAP(true);
    ASSERT_TRUE(Component<ActivatableAbilityComponent>(infinite)->TryActivate());
    EXPECT_EQ(infinite->AP(), PawnHandler::kInfiniteAP) << "nothing is spent";

    PawnHandler* locked = MakePawn({4, 4}, virel::Team::Team1, AbilityTypes::ChargeBall);
    // AP is filled before the lock, so the lock alone is what makes the activation fail.
    locked->SetAPToFull(true);
    locked->SetTurnsBeforeUnlock(1);
    EXPECT_FALSE(Component<ActivatableAbilityComponent>(locked)->TryActivate()) << "a locked pawn reads 0";
}

TEST_F(AbilityKinds, ToggleOnNeedsTheCostButSpendsNothing) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::TrapCage);
    auto* ability = Component<ToggleableAbilityComponent>(pawn);
    std::vector<bool> notices;
    // The pawn's own event is recorded next to the class-wide one in toggles. Both must report the
    // same sequence, and neither may fire for a refused toggle.
    pawn->OnAbilityToggled.Add([&](bool on) { notices.push_back(on); });

    pawn->SetAP(1);
    EXPECT_FALSE(ability->TrySetToggle(true)) << "one point below the cost";
    EXPECT_TRUE(toggles.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Posts("Play_On"), 0u);

    pawn->SetAP(2);
    ASSERT_TRUE(ability->TrySetToggle(true)) << "exactly the cost";
    EXPECT_TRUE(ability->IsToggledOn());
    // The cost is only a threshold here: 2 AP is required, and 2 AP is still there after switching
    // on.
    EXPECT_EQ(pawn->AP(), 2);
    EXPECT_TRUE(ability->ToggledOnVfxInstance()->activeSelf());
    EXPECT_FALSE(ability->ToggledOffVfxInstance()->activeSelf());
    // The effect hangs under the pawn's skin when there is one, and otherwise has no parent.
    EXPECT_EQ(ability->ToggledOnVfxInstance()->transform()->parent(), pawn->Skin() ? pawn->Skin()->transform() : nullptr);
    EXPECT_FALSE(ability->TrySetToggle(true)) << "already on";

    ASSERT_TRUE(ability->TrySetToggle(false));
    EXPECT_FALSE(ability->TrySetToggle(false)) << "already off";
    // The earlier calls include three refused toggles, one for lack of AP and two for a state
    // already set, so a count of 1 for each sound shows that refusals are silent.
    EXPECT_EQ(Posts("Play_On"), 1u);
    EXPECT_EQ(Posts("Play_Off"), 1u);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
}

TEST_F(AbilityKinds, AnUndoSwitchesAToggledAbilityOffWithItsSound) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::TrapCage);
    pawn->SetAP(2);
    auto* ability = Component<ToggleableAbilityComponent>(pawn);
    // The undo event is raised by hand, without any real move to take back. This first call comes
    // while the ability is off, and must not raise a toggle notice.
    board->OnUndo();
    EXPECT_TRUE(toggles.empty()) << "an undo leaves an ability that is off alone";
    ASSERT_TRUE(ability->TrySetToggle(true));
    // An undo takes the same visible route as switching off by hand: the off sound is posted and a
    // false notice is raised.
    board->OnUndo();
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(Posts("Play_Off"), 1u);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST_F(AbilityKinds, ToggleOffSilentlyRaisesNothing) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::TrapCage);
    pawn->SetAP(2);
    auto* ability = Component<ToggleableAbilityComponent>(pawn);
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->ToggleOffSilently();
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_FALSE(ability->ToggledOnVfxInstance()->activeSelf());
    // An ordinary switch-off has a sound and a notice. The silent one has neither, hides the "on"
    // effect and leaves the "off" effect hidden too, so toggles keeps just the true from switching
    // on.
    EXPECT_FALSE(ability->ToggledOffVfxInstance()->activeSelf());
    EXPECT_EQ(Posts("Play_Off"), 0u);
    EXPECT_EQ(toggles, (std::vector<bool>{true}));
}

TEST_F(AbilityKinds, DestroyingAToggleableAbilityStopsHearingUndo) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::TrapCage);
    // The toggleable ability is the only undo listener in this setup, which makes the later drop
    // to 0 an exact check.
    EXPECT_EQ(board->OnUndo.ListenerCount(), 1u);
    pawn->SetAbility(AbilityTypes::None);
    // The replaced ability is destroyed with its composition, and that destruction is deferred, so
    // a frame has to pass before the count is read.
    Frames(1);
    EXPECT_EQ(board->OnUndo.ListenerCount(), 0u);
    // Raising the event once more would reach the destroyed component if its listener had stayed
    // behind.
    board->OnUndo();
}

TEST_F(AbilityKinds, HintsSayWhyATogglableAbilityCannotBeUsed) {
    PawnHandler* pawn = MakePawn({2, 2}, virel::Team::Team1, AbilityTypes::TrapCage);
    auto* ability = Component<ToggleableAbilityComponent>(pawn);
    ability->SetRequireHandsFree(true);
    struct Case {
        int ap;
        bool holding;
        std::optional<std::string> hint;
    };
    // The last row fails both conditions, with 0 AP and a held ball, and fixes the priority: the
    // hands hint wins over the AP hint.
    const Case cases[] = {
        {2, false, std::nullopt},
        {1, false, "Not enough action points."},
        {2, true, "Needs free hands: you are holding the ball."},
        {0, true, "Needs free hands: you are holding the ball."},
    };
    for (const Case& c : cases) {
        // Both inputs are set on every pass, so no row depends on the one before it.
        pawn->SetAP(c.ap);
        pawn->SetIsHoldingBall(c.holding);
        EXPECT_EQ(ability->GetHintString(), c.hint) << "AP " << c.ap << ", holding " << c.holding;
        // The hint and the condition must agree: there is a hint exactly when the ability cannot
        // be switched on.
        EXPECT_EQ(ability->CanToggleOn(), !c.hint.has_value());
    }
}

TEST_F(AbilityKinds, APassiveAbilityHintsOnlyWhenItHasAHint) {
    // The component sits on a bare object with no pawn, so its hint cannot depend on pawn state.
    engine::GameObject* object = engine::GameObject::Create("Passive");
    auto* passive = object->AddComponent<virel::PassiveAbilityComponent>();
    EXPECT_EQ(passive->GetHintString(), std::nullopt);
    // The field holds a table and a key rather than the text. It is read through an archive, and
    // GetHintString then returns the text found for that key.
    const engine::Json fields = {{"_hintLocalizedString", {{"table", "UnitsAbilitiesTable"}, {"key", "abil_hint_no_ball"}}}};
    engine::Archive reader = engine::Archive::Reader(fields, "passive");
    passive->Serialize(reader);
    EXPECT_EQ(passive->GetHintString(), "Needs the ball in hand.");
}

} // namespace
