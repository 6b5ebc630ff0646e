/*
 * Presents a recruited ally and offers a detour to that ally's profile. SetUpWithCharacter fills
 * the widgets, plays the sound and reports the recruit to the achievements. The info button and
 * the menu's secondary action both end in HandleInfoClicked, which hides this popup and shows the
 * profile with a callback; that callback, HandleInfoClose, hides the profile and brings the popup
 * back. Input listeners live from OnEnable to OnDisable, so they are dropped and renewed around
 * the detour. The managers are looked up at each use and may be absent.
 */
#include "engine/input/InputAction.h"
#include "game/Core/Input/VirelInputActions.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Popups/AllyRecruitScreen.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyRecruitScreen);

namespace {

// Gives null when no canvas manager is running; callers check before using it.
CanvasManager* Canvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}

} // namespace

void AllyRecruitScreen::Serialize(engine::Archive& archive) {
    CustomPopUpCanvas::Serialize(archive);
    archive.Field("_characterUnlockedLocaString", _characterUnlockedLocaString);
    archive.Field("_SFX", _SFX);
    archive.Field("_restFloorsSFX", _restFloorsSFX);
}

// The widgets are in place before the base class wakes.
void AllyRecruitScreen::Awake() {
    BuildWidgets();
    CustomPopUpCanvas::Awake();
}

// The click handler holds a bare this pointer, so it is dropped before the popup goes away. The
// secondary action is released in OnDisable instead.
void AllyRecruitScreen::OnDestroy() {
    _infoClick.Reset();
    CustomPopUpCanvas::OnDestroy();
}

// Runs from Awake or SetUpWithCharacter, whichever comes first; the flag stops a second set of
// widgets from being added.
void AllyRecruitScreen::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::Image* body = ScreenBuilder::PopupPanel(transform(), {780.0f, 560.0f});
    engine::ui::Image* avatar = ScreenBuilder::Panel("Avatar", body->transform(), {0.5f, 1.0f}, {0.0f, -40.0f},
                                                     {140.0f, 140.0f}, ScreenBuilder::kWinColor, "Interface/Circle");
    avatar->SetType(engine::ui::Image::Type::Simple);
    _characterAvatar = avatar;
    _avatarInitial = ScreenBuilder::Label("Initial", avatar->transform(), 64.0f);
    auto row = [&](const char* name, float y, float height, float size, bool wrap) {
        engine::ui::RectTransform* rect =
            ScreenBuilder::Element(name, body->transform(), {0.5f, 1.0f}, {0.0f, y}, {720.0f, height});
        return ScreenBuilder::Label("Text", rect->transform(), size, engine::TextAlignment::Center, wrap);
    };
    _characterName = row("Name", -190.0f, 60.0f, 40.0f, false);
    // This line and the unlock line below share one place, y -250. SetUpWithCharacter shows
    // exactly one of them, so they don't overlap on screen.
    _joinTheTeamText = row("JoinTheTeam", -250.0f, 44.0f, 26.0f, false);
    _joinTheTeamText->SetLocalizedText(engine::LocalizedString{"MenusTable", "recruit_joins"});
    _characterUnlockedText = row("Unlocked", -250.0f, 44.0f, 26.0f, false);
    // Ability names are kept as a list, and SetUpWithCharacter writes the same name into each
    // entry.
    _abilityNameTexts.emplace_back(row("AbilityName", -300.0f, 48.0f, 30.0f, false));
    _abilityNameTexts.back()->SetColor(ScreenBuilder::kBarColor);
    _abilityDescriptionText = row("AbilityDescription", -350.0f, 90.0f, 22.0f, true);
    _nextButton = ScreenBuilder::Button("NextButton", body->transform(), {0.5f, 0.0f}, {0.0f, 60.0f}, {260.0f, 76.0f},
                                        engine::LocalizedString{"MenusTable", "next"}, 30.0f);
    _infoButton = ScreenBuilder::Button("InfoButton", body->transform(), {1.0f, 1.0f}, {-70.0f, -60.0f},
                                        {90.0f, 64.0f}, engine::LocalizedString{"MenusTable", "info"}, 22.0f);
    _infoClick = _infoButton->onClick().Subscribe([this] { HandleInfoClicked(); });
    UpdateInfoButtonVisbility();
}

// Fills the popup for one ally, with a fallback for each thing that can't be found. Call it once
// per recruit: each call plays the sound and reports the recruit again.
void AllyRecruitScreen::SetUpWithCharacter(CharacterTypes type, bool isChallengeLevel) {
    BuildWidgets();
    _characterType = type;
    const MatchManager* match =
        kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    // With no match or no current level this is false, and the ordinary sound plays.
    const bool restFloor = match != nullptr && match->CurrentLevel() != nullptr && match->CurrentLevel()->IsRestFloor;
    (restFloor ? _restFloorsSFX : _SFX).Post(gameObject());

    CanvasManager* canvases = Canvases();
    const CharacterDefinitionList* characters = canvases != nullptr ? canvases->CharacterDefinitions() : nullptr;
    const CharacterDefAsset* definition = characters != nullptr ? characters->GetCharacter(type) : nullptr;
    const std::string name = definition != nullptr ? definition->GetDisplayName() : ToString(type);
    _characterName->SetText(name);
    CharacterPortrait::Fill(_characterAvatar.get(), _avatarInitial.get(),
                            definition != nullptr ? definition->Illustration : std::string(), name, ScreenBuilder::kWinColor);

    // Without a definition the ability is None, and the lookup is still made with it.
    const AbilityTypes ability = definition != nullptr ? definition->AbilityType : AbilityTypes::None;
    const std::optional<UIAbilityDescription> description =
        AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability);
    if (description) {
        // An unset name and one that localises to nothing both end as an empty string, so the
        // check below logs an error and shows the placeholder for either.
        std::string abilityName = description->abilityName.IsEmpty() ? std::string()
                                                                      : description->abilityName.GetLocalizedString();
        if (abilityName.empty()) {
            VirelLog::Error(name + "'s ability does not have abilityName set!");
            abilityName = kAbilityNameNotSet;
        }
        for (const engine::Ref<VirelText>& text : _abilityNameTexts) {
            if (text) {
                text->SetText(abilityName);
            }
        }
        if (_abilityDescriptionText) {
            _abilityDescriptionText->SetText(description->GetAbilityDescription());
        }
    } else {
        // Only logged: the popup still opens, with its ability texts left as they were.
        VirelLog::Error("Ability definition couldn't be found for character " + ToString(type));
    }

    if (isChallengeLevel) {
        std::string unlocked = _characterUnlockedLocaString.GetLocalizedString();
        // Swaps the three characters of the first "{0}" for the chapter number: "Chapter {0}" with
        // chapter 3 becomes "Chapter 3". A text without the marker is shown unchanged, and a
        // missing definition gives chapter 0.
        const std::size_t at = unlocked.find("{0}");
        if (at != std::string::npos) {
            unlocked.replace(at, 3, std::to_string(definition != nullptr ? definition->chapterAvailableForUnlock : 0));
        }
        _characterUnlockedText->SetText(unlocked);
    }
    _characterUnlockedText->gameObject()->SetActive(isChallengeLevel);
    _joinTheTeamText->gameObject()->SetActive(!isChallengeLevel);

    // Challenge recruits are reported too, although their ally only unlocks in a chapter.
    if (kestrel::Service<AchievementsManager>::IsValid()) {
        kestrel::Service<AchievementsManager>::Instance()->ReportCharacterRecruit(type);
    }
}

// Runs after building, on enable and at each change of input mode. It uses _infoButton unchecked,
// so the widgets must exist.
void AllyRecruitScreen::UpdateInfoButtonVisbility() {
    const CanvasManager* canvases = Canvases();
    // The ally's profile screen is where the info leads; without one there is nothing to open. A gamepad
    // reaches it through its own button instead.
    _infoButton->gameObject()->SetActive(canvases != nullptr && canvases->MatchProfileCanvas() != nullptr &&
                                         !VirelInput::InGamepadMode());
}

void AllyRecruitScreen::OnEnable() {
    CustomPopUpCanvas::OnEnable();
    // Registered under this, the key that OnDisable uses to remove it.
    VirelInput::InputDeviceModeChanged().Add(this, [this] { UpdateInfoButtonVisbility(); });
    // Dropping any earlier subscription first means one press can't open the profile twice, and
    // none is left over if the actions are missing.
    _secondaryAction.Reset();
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* secondary = actions->Menu().ButtonSecondary()) {
            _secondaryAction = secondary->performed().Subscribe(
                [this](const engine::InputAction::CallbackContext&) { HandleInfoClicked(); });
        }
    }
    // The popup can be enabled before its widgets are built; BuildWidgets then sets the button's
    // visibility itself.
    if (_infoButton) {
        UpdateInfoButtonVisbility();
    }
}

void AllyRecruitScreen::OnDisable() {
    _secondaryAction.Reset();
    VirelInput::InputDeviceModeChanged().RemoveAll(this);
    CustomPopUpCanvas::OnDisable();
}

// Checks for the profile screen itself, because the secondary action gets here without the info
// button, which is hidden in gamepad mode.
void AllyRecruitScreen::HandleInfoClicked() {
    CanvasManager* canvases = Canvases();
    if (canvases == nullptr || canvases->MatchProfileCanvas() == nullptr) {
        return;
    }
    // Hiding the popup runs OnDisable, so the secondary action no longer reaches it while the
    // profile is open.
    gameObject()->SetActive(false);
    // The character and the way back are set before the profile is shown. The callback holds a Ref
    // and tests it, so closing the profile after the popup is gone does nothing.
    MatchProfileCanvas::SetOverride(
        _characterType,
        [self = engine::Ref<AllyRecruitScreen>(this)] {
            if (AllyRecruitScreen* popup = self.get()) {
                popup->HandleInfoClose();
            }
        },
        false);
    canvases->ShowCanvas(canvases->MatchProfileCanvas());
}

// Hides the profile first, then shows the popup again, which renews its listeners through
// OnEnable. The popup returns even if the canvas manager has gone.
void AllyRecruitScreen::HandleInfoClose() {
    if (CanvasManager* canvases = Canvases()) {
        canvases->Hide();
    }
    gameObject()->SetActive(true);
}

} // namespace virel
