// The selected pawn's ability button: its states, and using an ability through it by touches.
#include <gtest/gtest.h>

#include "game/Controllers/PlayerInputController.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteSheet.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using State = virel::MatchHudCanvas::AbilityButtonState;
using virel::PawnHandler;
using virel::Team;

class AbilityButton : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        // The heroine has no ability, the dasher a toggled one, the third a passive one.
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::James, virel::CharacterTypes::Lu});
    }
    PawnHandler* Member(virel::CharacterTypes type) const {
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            if (pawn->CharacterType == type) {
                return pawn;
            }
        }
        return nullptr;
    }
    void Select(PawnHandler* pawn) {
        Tap(ScreenOf(pawn->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), pawn);
    }
    // The buttons shown, as the state they stand for; the HUD shows at most one.
    State ShownButton() const {
        const std::pair<virel::UIButton*, State> buttons[] = {{hud->AbilityUseButton(), State::Use},
                                                              {hud->AbilityCancelButton(), State::Cancel},
                                                              {hud->AbilityInactiveButton(), State::Inactive},
                                                              {hud->AbilityPassiveButton(), State::Passive}};
        State shown = State::None;
        int count = 0;
        for (const auto& [button, state] : buttons) {
            if (Shown(button)) {
                shown = state;
                ++count;
            }
        }
        EXPECT_LE(count, 1) << "one ability button at a time";
        return shown;
    }
    std::optional<virel::TilePos> AbilityTile() const {
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(virel::TilePos{x, y});
                if (tile != nullptr && tile->CurrentlyHighlightedForAbility()) {
                    return virel::TilePos{x, y};
                }
            }
        }
        return std::nullopt;
    }
};

TEST_F(AbilityButton, ShowsTheStateOfTheSelectedPawnsAbility) {
    PawnHandler* heroine = Member(virel::CharacterTypes::Virel);
    PawnHandler* dasher = Member(virel::CharacterTypes::James);
    PawnHandler* passive = Member(virel::CharacterTypes::Lu);
    ASSERT_TRUE(heroine && dasher && passive);
    EXPECT_EQ(ShownButton(), State::None) << "nothing selected";
    Select(heroine);
    EXPECT_EQ(ShownButton(), State::None) << "a pawn without an ability";
    Select(passive);
    EXPECT_EQ(ShownButton(), State::Passive);
    Select(dasher);
    EXPECT_EQ(ShownButton(), State::Use);

    virel::ToggleableAbilityComponent* dash = nullptr;
    ASSERT_TRUE(dasher->TryGetAbilityComponent(dash));
    const int ap = dasher->AP();
    dasher->SetAP(dash->APCost() - 1);
    Frames(1);
    EXPECT_EQ(ShownButton(), State::Inactive) << "not enough points";
    TapButton(hud->AbilityInactiveButton());
    EXPECT_TRUE(Shown(hud->HintMessageText())) << "the inactive button says why";
    EXPECT_EQ(hud->HintMessageText()->text(), "Not enough action points.");
    Frames(static_cast<int>(2.2f * 60.0f) + 2);
    EXPECT_FALSE(Shown(hud->HintMessageText())) << "the hint goes after its time";
    dasher->SetAP(ap);
    Frames(1);
    EXPECT_EQ(ShownButton(), State::Use);

    // Toggled on but no longer able to be switched on: inactive, not cancel.
    TapButton(hud->AbilityUseButton());
    ASSERT_TRUE(dash->IsToggledOn());
    EXPECT_EQ(ShownButton(), State::Cancel);
    dash->SetRequireHandsFree(true);
    dasher->HoldBall();
    Frames(1);
    EXPECT_EQ(ShownButton(), State::Inactive);
    TapButton(hud->AbilityInactiveButton());
    EXPECT_EQ(hud->HintMessageText()->text(), "Needs free hands: you are holding the ball.");

    // An opponent selected in the intro or by the board shows no ability button.
    board->SetSelectedCharacter(FirstOf(Team::Team2));
    Frames(1);
    EXPECT_EQ(ShownButton(), State::None);
}

TEST_F(AbilityButton, EachButtonShowsTheSelectedPawnsAbilityIconFromTheSheet) {
    PawnHandler* heroine = Member(virel::CharacterTypes::Virel);
    PawnHandler* dasher = Member(virel::CharacterTypes::James);
    PawnHandler* passive = Member(virel::CharacterTypes::Lu);
    ASSERT_TRUE(heroine && dasher && passive);
    ASSERT_EQ(hud->AbilityIcons().size(), 5u) << "one icon per ability button and one on the pawn's panel";
    auto icons = [&] {
        std::vector<std::string> names;
        for (const auto& icon : hud->AbilityIcons()) {
            const engine::ui::SpriteRef& sprite = icon->image()->sprite();
            names.push_back(icon->gameObject()->activeSelf() && sprite ? sprite->name : "-");
        }
        return names;
    };
    for (PawnHandler* pawn : {dasher, passive}) {
        Select(pawn);
        const std::string expected = "AbilityIcons/" + virel::ToString(pawn->GetAbilityType());
        for (const std::string& name : icons()) {
            EXPECT_EQ(name, expected);
        }
        const engine::ui::SpriteRef& sprite = hud->AbilityIcons().front()->image()->sprite();
        ASSERT_TRUE(sprite);
        EXPECT_GT(sprite->textureSize.x, 0.0f) << "the sheet's picture is found";
    }
    Select(heroine);
    for (const std::string& name : icons()) {
        EXPECT_EQ(name, "-") << "no ability, no icon";
    }
    EXPECT_TRUE(_log.errors().empty());
}

class OpponentAbility : public HudMatch {};

TEST_F(OpponentAbility, TheSelectedPawnsPanelShowsAnOpponentsAbilityThoughItHasNoButton) {
    // The one-against-two tutorial level's opponents are a kid and a big shot, whose power shot is a passive ability.
    StartOn("T_OneVTwo", {virel::CharacterTypes::Virel});
    int bigShots = 0;
    for (PawnHandler* opponent : TeamOf(Team::Team2)) {
        const virel::AbilityTypes ability = opponent->GetAbilityType();
        if (ability != virel::AbilityTypes::PowerShot && ability != virel::AbilityTypes::None) {
            continue;
        }
        SCOPED_TRACE(virel::ToString(opponent->CharacterType));
        board->SetSelectedCharacter(opponent);
        Frames(1);
        const virel::AbilityMemoriaIcon* panelIcon = hud->AbilityIcons().back().get();
        const bool shown = ability == virel::AbilityTypes::PowerShot;
        bigShots += shown ? 1 : 0;
        EXPECT_EQ(panelIcon->gameObject()->activeInHierarchy(), shown);
        if (shown) {
            ASSERT_TRUE(panelIcon->image()->sprite());
            EXPECT_EQ(panelIcon->image()->sprite()->name, "AbilityIcons/PowerShot");
        }
        EXPECT_FALSE(hud->AbilityPassiveButton()->gameObject()->activeInHierarchy()) << "no button for an opponent's ability";
    }
    EXPECT_GT(bigShots, 0) << "the level holds a big shot";
}

TEST_F(AbilityButton, ThePlayerDashesThroughTheAbilityButtonAndATappedTile) {
    PawnHandler* dasher = Member(virel::CharacterTypes::James);
    ASSERT_NE(dasher, nullptr);
    Select(dasher);
    ASSERT_EQ(ShownButton(), State::Use);

    TapButton(hud->AbilityUseButton());
    EXPECT_EQ(ShownButton(), State::Cancel);
    ASSERT_TRUE(AbilityTile().has_value()) << "switching the ability on shows its targets";
    EXPECT_FALSE(HighlightedMoveTile(dasher).has_value()) << "and puts the walking tiles away";

    TapButton(hud->AbilityCancelButton());
    EXPECT_EQ(ShownButton(), State::Use);
    EXPECT_FALSE(AbilityTile().has_value());
    EXPECT_TRUE(HighlightedMoveTile(dasher).has_value()) << "switching it off shows where it may walk again";

    TapButton(hud->AbilityUseButton());
    const std::optional<virel::TilePos> target = AbilityTile();
    ASSERT_TRUE(target.has_value());
    const int apBefore = dasher->AP();
    Tap(ScreenOfTile(*target));
    ASSERT_TRUE(RunUntil([&] { return dasher->MapPos() == *target && BoardStill(); }, 900)) << "the dash ends there";
    EXPECT_LT(dasher->AP(), apBefore);
    Frames(1);
    EXPECT_NE(ShownButton(), State::Cancel) << "the used ability is off again";
}

TEST_F(AbilityButton, TheStartAimButtonShowsOnlyForTheButtonControlsAndABallHolderThatCanAct) {
    PawnHandler* heroine = Member(virel::CharacterTypes::Virel);
    Select(heroine);
    heroine->HoldBall();
    Frames(1);
    EXPECT_FALSE(Shown(hud->StartAimGroup())) << "never in the default controls";
    virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Buttons);
    ASSERT_EQ(virel::SettingsPref::ThrowControlType(), virel::ThrowControlType::Buttons);
    Frames(1);
    EXPECT_TRUE(Shown(hud->StartAimGroup()));

    const int ap = heroine->AP();
    heroine->SetAP(0);
    Frames(1);
    EXPECT_FALSE(Shown(hud->StartAimGroup())) << "without action points";
    heroine->SetAP(ap);
    heroine->SetIsHoldingBall(false);
    Frames(1);
    EXPECT_FALSE(Shown(hud->StartAimGroup())) << "without the ball";
    heroine->HoldBall();
    Frames(1);
    ASSERT_TRUE(Shown(hud->StartAimGroup()));

    // Pressing it aims at once at full power, and the throw-cancel zone comes up.
    TapButton(hud->StartAimButton());
    EXPECT_EQ(touch->CurrentAimingState(), virel::TouchInputController::AimingState::InAimingPoseHold);
    EXPECT_FLOAT_EQ(touch->VisibleAimData().Power, 1.0f);
    EXPECT_TRUE(hud->CancelUiState());
    virel::PlayerInputController::RequestCancelThrow();
    EXPECT_EQ(touch->CurrentAimingState(), virel::TouchInputController::AimingState::Nothing);
    EXPECT_TRUE(heroine->IsHoldingBall());
    Frames(20);
    EXPECT_FALSE(hud->CancelUiState());

    ASSERT_TRUE(EndTurnAndWait());
    Frames(1);
    EXPECT_FALSE(Shown(hud->StartAimGroup())) << "not in the opponent's turn";
    virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Default);
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

class AbilityIcons : public EngineTest {};

TEST_F(AbilityIcons, EveryAbilityHasAnIconOnTheSheetAndNoAbilityHasNone) {
    const virel::AbilityIconLookup lookup = virel::AbilityIconLookup::Load("ui/AbilityIconLookup");
    ASSERT_FALSE(lookup.Icons().empty());
    for (int value = 0; value <= 64; ++value) {
        if (!virel::IsNamedAbilityType(value)) {
            continue;
        }
        const auto ability = static_cast<virel::AbilityTypes>(value);
        const std::string icon = lookup.GetIcon(ability);
        SCOPED_TRACE(virel::ToString(ability));
        ASSERT_FALSE(icon.empty());
        const engine::ui::SpriteRef sprite = engine::ui::SpriteSheet::Find(icon);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->rect.width, 48.0f);
    }
    EXPECT_EQ(lookup.GetIcon(virel::AbilityTypes::None), "");
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;
using virel::TouchInputController;

class HookWithButtons : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor});
    }
    void TearDown() override {
        virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Default);
        HudMatch::TearDown();
    }
};

TEST_F(HookWithButtons, SwitchingOnADirectionAbilityInTheButtonSchemeAimsAtOnceAndTheHudsCancelSwitchesItOff) {
    virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Buttons);
    PawnHandler* zor = nullptr;
    for (PawnHandler* pawn : TeamOf(Team::Team1)) {
        zor = pawn->CharacterType == virel::CharacterTypes::Zor ? pawn : zor;
    }
    ASSERT_NE(zor, nullptr);
    virel::ToggleableAbilityComponent* hook = nullptr;
    ASSERT_TRUE(zor->TryGetAbilityComponent(hook));
    int aimsStarted = 0;
    engine::Subscription heard = virel::AbilityEvents::AbilityAimStarted.Subscribe([&] { ++aimsStarted; });

    Tap(ScreenOf(zor->transform()->position()));
    ASSERT_EQ(board->SelectedPawn(), zor);
    ASSERT_TRUE(Shown(hud->AbilityUseButton()));
    TapButton(hud->AbilityUseButton());
    EXPECT_TRUE(hook->IsToggledOn());
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::InAimingPoseHold)
        << "no drag needed: the aim starts with the switch";
    EXPECT_EQ(aimsStarted, 1);
    EXPECT_TRUE(hud->CancelUiState());

    engine::GameObject* cancel = hud->AccessibilityControls()->transform()->Find("CancelThrowButton")->gameObject();
    ASSERT_TRUE(cancel->activeInHierarchy());
    Tap(CentreOf(cancel->GetComponent<virel::UIButton>()));
    Frames(20);
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::Nothing);
    EXPECT_FALSE(hook->IsToggledOn()) << "the HUD's cancel switches the ability off";
    EXPECT_FALSE(hud->CancelUiState());
}

} // namespace
} // namespace vtest
