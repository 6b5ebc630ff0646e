/*
 * Runs the overlay that lies on the board before a challenge's match starts. The widgets are built
 * once; after that, pawn selections reported by the board fill the character panel, and the
 * buttons or the confirm and cancel actions start the match or go back. Show gathers the event
 * subscriptions and Hide drops them, so the overlay reacts only between the two, and a change of
 * input device simply runs Show again. The character panel is itself a button that opens the
 * profile of the selected pawn, handing over a callback that brings this overlay back.
 */
#include "game/UI/Lobby/ChallengeMapOverviewCanvas.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputAction.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Input/VirelInputActions.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "game/UI/Lobby/ChallengeListTypes.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeMapOverviewCanvas);

namespace {

// Pips for the largest challenge pawn; a pawn with more shows the first ones.
constexpr int kPips = 8;
// Dark, to read on the light action-point colours of every preset.
const engine::Color kActionPointTextColor{0.12f, 0.13f, 0.18f, 1.0f};

// Gives null when the service is absent. Callbacks that run after a fade call this again instead
// of holding on to a pointer from before it.
CanvasManager* Canvases() { return kestrel::ServiceOrNull<CanvasManager>(); }

} // namespace

void ChallengeMapOverviewCanvas::Awake() {
    GameScreenCanvas::Awake();
    // The board under the overview stays visible and pickable.
    SetAllowMatchInput(true);
    BuildWidgets();
}

void ChallengeMapOverviewCanvas::BuildWidgets() {
    // Both Awake and Show call this, and whichever comes first does the work. A second run would
    // duplicate the widgets and their click handlers.
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();
    engine::ui::Image* banner =
        lobbyui::MakePanel("Banner", root, {0.5f, 1.0f}, {0.0f, -50.0f}, {620.0f, 80.0f}, lobbyui::kPanelColor);
    // The banner is only decoration and must let the pointer through to the board beneath it.
    banner->SetRaycastTarget(false);
    engine::ui::RectTransform* number =
        lobbyui::MakeRect("Number", banner->transform(), {0.0f, 0.5f}, {60.0f, 0.0f}, {90.0f, 70.0f});
    _numberText = lobbyui::MakeLabel("Text", number->transform(), 40.0f);
    engine::ui::RectTransform* title =
        lobbyui::MakeRect("Title", banner->transform(), {0.5f, 0.5f}, {40.0f, 0.0f}, {480.0f, 70.0f});
    _titleText = lobbyui::MakeLabel("Text", title->transform(), 32.0f, engine::TextAlignment::Left);

    engine::ui::Image* panel =
        lobbyui::MakePanel("CharacterInfo", root, {0.0f, 0.0f}, {234.0f, 80.0f}, {440.0f, 130.0f}, lobbyui::kPanelColor);
    // The panel is the click target, so its own image keeps receiving the pointer while the
    // avatar, pips and action-point tag on it give theirs up.
    _characterInfoButton = panel->gameObject()->AddComponent<UIButton>();
    _characterInfoButton->onClick().Add([this] { OnCharacterInfoButtonPressed(); });
    _characterInfoGroup = panel->gameObject();
    // The portrait on the left; a speaker without one gets the first letter of the name on a disc.
    _characterAvatar = lobbyui::MakePanel("Avatar", panel->transform(), {0.0f, 0.5f}, {65.0f, 0.0f}, {100.0f, 100.0f},
                                          lobbyui::kAccentColor, "Interface/Circle");
    _characterAvatar->SetType(engine::ui::Image::Type::Simple);
    _characterAvatar->SetRaycastTarget(false);
    _characterAvatarInitial = lobbyui::MakeLabel("Initial", _characterAvatar.get()->transform(), 56.0f);
    engine::ui::RectTransform* name =
        lobbyui::MakeRect("Name", panel->transform(), {0.0f, 1.0f}, {270.0f, -34.0f}, {300.0f, 50.0f});
    _characterInfoName = lobbyui::MakeLabel("Text", name->transform(), 28.0f, engine::TextAlignment::Left);
    // The hit points as pips in the team's colour, as on the match HUD.
    engine::ui::RectTransform* pipRow =
        lobbyui::MakeRect("HealthPoints", panel->transform(), {0.0f, 0.0f}, {130.0f + kPips * 11.0f, 38.0f},
                          {kPips * 22.0f, 20.0f});
    // The row is 8 * 22 = 176 wide and centred at 130 + 88 = 218, which puts its left edge at 130
    // however many pips there are.
    std::vector<engine::Ref<UICharacterPointPip>> pips;
    for (int i = 0; i < kPips; ++i) {
        // Pips are 20 wide and stand 22 apart: pip 0 is centred at 10 and pip 7 at 164, so the
        // last one ends at 174, inside the row.
        engine::ui::RectTransform* slot =
            lobbyui::MakeRect("Pip" + std::to_string(i), pipRow->transform(), {0.0f, 0.5f}, {i * 22.0f + 10.0f, 0.0f},
                              {20.0f, 20.0f});
        engine::ui::Image* lost = lobbyui::MakePanel("Hidden", slot->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                     {20.0f, 20.0f}, lobbyui::kDimmedColor, "Interface/Circle");
        engine::ui::Image* full = lobbyui::MakePanel("Active", slot->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                     {20.0f, 20.0f}, engine::Color::White(), "Interface/Circle");
        for (engine::ui::Image* image : {lost, full}) {
            image->SetType(engine::ui::Image::Type::Simple);
            image->SetRaycastTarget(false);
            // Both discs start switched off, so nothing shows before a pawn has been described.
            image->gameObject()->SetActive(false);
        }
        auto* pip = slot->gameObject()->AddComponent<UICharacterPointPip>();
        pip->SetParts(full->gameObject(), lost->gameObject(), full);
        pips.emplace_back(pip);
    }
    _healthPointsHandler = pipRow->gameObject()->AddComponent<UICharacterPointsHandler>();
    _healthPointsHandler->SetPips(std::move(pips));
    // The action points on a tag in the team's action-point colour.
    _actionPointFill = lobbyui::MakePanel("ActionPoints", panel->transform(), {1.0f, 0.0f}, {-70.0f, 38.0f},
                                          {110.0f, 40.0f}, engine::Color::White());
    _actionPointFill->SetRaycastTarget(false);
    _actionPointGroup = _actionPointFill->gameObject();
    _actionPointText = lobbyui::MakeLabel("Text", _actionPointFill->transform(), 24.0f);
    _actionPointText->SetColor(kActionPointTextColor);
    // The panel stays hidden until a selection arrives, since it has no pawn to describe yet.
    _characterInfoGroup->SetActive(false);

    _backButton = lobbyui::MakeButton("BackButton", root, {0.0f, 1.0f}, {130.0f, -50.0f}, {200.0f, 70.0f}, "LobbyTable",
                                      "menu_back");
    _continueButton = lobbyui::MakeButton("ContinueButton", root, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f},
                                          "LobbyTable", "challenge_continue");
    _backButton->onClick().Add([this] { OnNavigateBack(); });
    _continueButton->onClick().Add([this] { ContinueButtonPressed(); });
}

void ChallengeMapOverviewCanvas::Show() {
    // This covers a Show that comes before Awake; otherwise it returns at once.
    BuildWidgets();
    const ChallengeDefinition* challenge =
        kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance()->currentChallengeLevel() : nullptr;
    // Without a current challenge both texts are blanked, so nothing from an earlier showing
    // remains.
    _titleText->SetText(challenge != nullptr ? ChallengeText(challenge->DisplayName) : std::string());
    _numberText->SetText(challenge != nullptr ? std::to_string(challenge->Number) : std::string());
    // Show can run while the overlay is already visible. Without this, each repeat would add
    // another set of handlers and one press would act several times.
    _subscriptions.Clear();
    BoardManager* board = kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
    if (board != nullptr) {
        _subscriptions += board->OnPawnSelected.Subscribe([this](PawnHandler* pawn) { OnMapOverviewPawnSelected(pawn); });
    }
    // This has to be read before the base call changes it. The input side is told only when the
    // overlay goes from hidden to shown, which keeps its calls paired with the ones in Hide.
    const bool wasShowing = IsShowing();
    GameScreenCanvas::Show();
    if (!wasShowing) {
        VirelInput::OnMapOverviewShown();
    }
    // The actions may be missing altogether or individually; the on-screen buttons work without
    // them.
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* confirm = actions->Match().Confirm()) {
            _subscriptions += confirm->performed().Subscribe(
                [this](const engine::InputAction::CallbackContext&) { ContinueButtonPressed(); });
        }
        if (engine::InputAction* cancel = actions->Match().Cancel()) {
            _subscriptions += cancel->performed().Subscribe(
                [this](const engine::InputAction::CallbackContext&) { OnNavigateBack(); });
        }
    }
    // Show is repeated in full when the device mode changes, so the selection also goes back to
    // the first team member.
    _subscriptions += VirelInput::InputDeviceModeChanged().Subscribe([this] { Show(); });
    // This follows the subscription above, so the panel's handler is already attached if the board
    // announces the selection. An empty team clears the selection instead.
    if (board != nullptr && kestrel::Service<TeamManager>::IsValid()) {
        const std::vector<PawnHandler*> team = kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team1);
        board->SetSelectedCharacter(team.empty() ? nullptr : team.front());
    }
}

void ChallengeMapOverviewCanvas::Hide() {
    // Hiding an overlay that is not visible still drops its subscriptions but does not notify the
    // input side again.
    const bool wasShowing = IsShowing();
    GameScreenCanvas::Hide();
    _subscriptions.Clear();
    if (wasShowing) {
        VirelInput::OnMapOverviewHidden();
    }
}

void ChallengeMapOverviewCanvas::OnMapOverviewPawnSelected(PawnHandler* pawn) {
    // The pawn is stored before the null check, so a deselection also clears what a click on the
    // panel would open.
    _selectedPawn = engine::Ref<PawnHandler>(pawn);
    if (pawn == nullptr) {
        _characterInfoGroup->SetActive(false);
        return;
    }
    _characterInfoGroup->SetActive(true);
    if (UICharacterPointsHandler* pips = _healthPointsHandler.get()) {
        // The points are set first and the surplus discs switched off afterwards. With a maximum
        // of 3 and eight pips, indices 3 to 7 lose their empty disc; a negative maximum is treated
        // as 0.
        pips->SetPoints(pawn->HP(), pawn->MaxHP(), true, pawn->PawnTeam);
        // Beyond this pawn's maximum nothing shows, whatever the pawn described before had.
        for (int i = std::max(0, pawn->MaxHP()); i < static_cast<int>(pips->Pips().size()); ++i) {
            if (UICharacterPointPip* pip = pips->Pips()[i].get(); pip != nullptr && pip->PipHidden() != nullptr) {
                pip->PipHidden()->SetActive(false);
            }
        }
    }
    // Pawns with no action points or with infinite ones get no tag. The number shown is the
    // maximum, not what the pawn has left.
    const bool points = pawn->MaxAP() > 0 && !pawn->HasInfiniteAP();
    _actionPointGroup->SetActive(points);
    _actionPointText->SetText(points ? LocalisationUtils::FormatString(
                                             engine::LocalizationSettings::GetLocalizedString("MenusTable", "ap_short"),
                                             {std::to_string(pawn->MaxAP())})
                                       : std::string());
    _characterInfoName->SetText(pawn->DisplayName);

    // Each lookup may come back null: no manager, no definition list, or no entry for this
    // character type. They all end in an empty avatar name, and the portrait is then filled from
    // the display name and accent colour.
    const CanvasManager* canvases = Canvases();
    const CharacterDefinitionList* definitions = canvases != nullptr ? canvases->CharacterDefinitions() : nullptr;
    const CharacterDefAsset* definition = definitions != nullptr ? definitions->GetCharacter(pawn->CharacterType) : nullptr;
    CharacterPortrait::Fill(_characterAvatar.get(), _characterAvatarInitial.get(),
                            definition != nullptr ? definition->Avatar : std::string(), pawn->DisplayName, lobbyui::kAccentColor);

    const AccessibilitySettings* settings = canvases != nullptr ? canvases->AccessibilitySettings() : nullptr;
    // Without accessibility settings a default-constructed preset supplies the colours.
    const AccessibilitySettings::ColorPresetData preset =
        settings != nullptr ? settings->GetColorBlindPreset(SettingsPref::ColorBlindPreset())
                            : AccessibilitySettings::ColorPresetData{};
    // Every team other than Team1 gets the second team's colour.
    _actionPointFill->SetColor(pawn->PawnTeam == Team::Team1 ? preset.team1APBgColor : preset.team2APBgColor);
}

// Shared by the button and the confirm action. The overlay does not hide itself here, and without
// a match manager the press has no effect.
void ChallengeMapOverviewCanvas::ContinueButtonPressed() {
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->StartMatch();
    }
}

void ChallengeMapOverviewCanvas::OnNavigateBack() {
    // Going back is a change of game state rather than a direct canvas switch. The callback
    // captures nothing, so it can run after this overlay is gone.
    auto back = [] {
        if (kestrel::Service<GameStateManager>::IsValid()) {
            kestrel::Service<GameStateManager>::Instance()->ShowChallengeSelectionScreen();
        }
    };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(back);
    } else {
        back();
    }
}

void ChallengeMapOverviewCanvas::OnCharacterInfoButtonPressed() {
    PawnHandler* pawn = _selectedPawn.get();
    CanvasManager* canvases = Canvases();
    // A click with no pawn selected, or without a canvas manager, is ignored.
    if (pawn == nullptr || canvases == nullptr) {
        return;
    }
    // This is checked before an override is set, because the override is static on the profile
    // screen and would otherwise linger without a screen to use it.
    if (canvases->MatchProfileCanvas() == nullptr) {
        VirelLog::Error("ChallengeMapOverviewCanvas: there is no character profile screen to open");
        return;
    }
    // The callback runs when the profile is left, so it carries a reference that it tests before
    // use and asks for the manager anew.
    auto back = [self = engine::Ref<ChallengeMapOverviewCanvas>(this)] {
        if (CanvasManager* manager = Canvases(); manager != nullptr && self) {
            manager->ShowCanvas(self.get());
        }
    };
    std::function<void()> open;
    // Pawns of Team2 open the profile as a full screen with just their character type; those of
    // any other team open it as a popup, with the challenge's own entry where there is one.
    if (pawn->PawnTeam == Team::Team2) {
        MatchProfileCanvas::SetOverride(pawn->CharacterType, back, false);
        open = [] {
            if (CanvasManager* manager = Canvases()) {
                manager->ShowMatchProfileCanvas();
            }
        };
    } else {
        const ChallengeDefinition* challenge =
            kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance()->currentChallengeLevel() : nullptr;
        // The matching entry is copied, so it stays valid after the loop over the team has ended.
        std::optional<ChallengeCharacterDefinition> member;
        if (challenge != nullptr) {
            for (const ChallengeCharacterDefinition& candidate : challenge->GetTeam()) {
                // Matching is by character type alone, so if a team lists the same type twice, the
                // first entry is used for both pawns.
                if (candidate.Type == pawn->CharacterType) {
                    member = candidate;
                    break;
                }
            }
        }
        if (!member) {
            // A pawn the challenge does not list (placed by the level itself): its plain profile.
            MatchProfileCanvas::SetOverride(pawn->CharacterType, back, false);
        } else {
            MatchProfileCanvas::SetChallengeOverride(*member, back, false);
        }
        open = [] {
            if (CanvasManager* manager = Canvases()) {
                manager->ShowMatchProfileCanvasAsPopup();
            }
        };
    }
    // The override is already in place by now; only the opening is handed to the fade. Without a
    // fade manager the profile opens at once.
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(open);
    } else {
        open();
    }
}

} // namespace virel
