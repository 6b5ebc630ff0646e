#include "game/UI/Lobby/ChallengeMapOverviewCanvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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
#include "game/UI/Lobby/ChallengeListTypes.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeMapOverviewCanvas);

void ChallengeMapOverviewCanvas::Awake() {
    GameScreenCanvas::Awake();
    // The board under the overview stays visible and pickable.
    SetAllowMatchInput(true);
    BuildWidgets();
}

void ChallengeMapOverviewCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();
    engine::ui::Image* banner =
        lobbyui::MakePanel("Banner", root, {0.5f, 1.0f}, {0.0f, -50.0f}, {620.0f, 80.0f}, lobbyui::kPanelColor);
    banner->SetRaycastTarget(false);
    engine::ui::RectTransform* number =
        lobbyui::MakeRect("Number", banner->transform(), {0.0f, 0.5f}, {60.0f, 0.0f}, {90.0f, 70.0f});
    _numberText = lobbyui::MakeLabel("Text", number->transform(), 40.0f);
    engine::ui::RectTransform* title =
        lobbyui::MakeRect("Title", banner->transform(), {0.5f, 0.5f}, {40.0f, 0.0f}, {480.0f, 70.0f});
    _titleText = lobbyui::MakeLabel("Text", title->transform(), 32.0f, engine::TextAlignment::Left);

    engine::ui::Image* panel =
        lobbyui::MakePanel("CharacterInfo", root, {0.0f, 0.0f}, {214.0f, 80.0f}, {400.0f, 130.0f}, lobbyui::kPanelColor);
    _characterInfoButton = panel->gameObject()->AddComponent<UIButton>();
    _characterInfoButton->onClick().Add([this] { OnCharacterInfoButtonPressed(); });
    _characterInfoGroup = panel->gameObject();
    engine::ui::RectTransform* name =
        lobbyui::MakeRect("Name", panel->transform(), {0.5f, 1.0f}, {0.0f, -30.0f}, {380.0f, 50.0f});
    _characterInfoName = lobbyui::MakeLabel("Text", name->transform(), 28.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* health =
        lobbyui::MakeRect("Health", panel->transform(), {0.0f, 0.0f}, {100.0f, 34.0f}, {180.0f, 44.0f});
    _healthText = lobbyui::MakeLabel("Text", health->transform(), 24.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* points =
        lobbyui::MakeRect("ActionPoints", panel->transform(), {1.0f, 0.0f}, {-100.0f, 34.0f}, {180.0f, 44.0f});
    _actionPointGroup = points->gameObject();
    _actionPointText = lobbyui::MakeLabel("Text", points->transform(), 24.0f, engine::TextAlignment::Right);
    _characterInfoGroup->SetActive(false);

    _backButton = lobbyui::MakeButton("BackButton", root, {0.0f, 1.0f}, {130.0f, -50.0f}, {200.0f, 70.0f}, "LobbyTable",
                                      "menu_back");
    _continueButton = lobbyui::MakeButton("ContinueButton", root, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f},
                                          "LobbyTable", "challenge_continue");
    _backButton->onClick().Add([this] { OnNavigateBack(); });
    _continueButton->onClick().Add([this] { ContinueButtonPressed(); });
}

void ChallengeMapOverviewCanvas::Show() {
    BuildWidgets();
    const ChallengeDefinition* challenge =
        kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance()->currentChallengeLevel() : nullptr;
    _titleText->SetText(challenge != nullptr ? ChallengeText(challenge->DisplayName) : std::string());
    _numberText->SetText(challenge != nullptr ? std::to_string(challenge->Number) : std::string());
    _subscriptions.Clear();
    BoardManager* board = kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
    if (board != nullptr) {
        _subscriptions += board->OnPawnSelected.Subscribe([this](PawnHandler* pawn) { OnMapOverviewPawnSelected(pawn); });
    }
    const bool wasShowing = IsShowing();
    GameScreenCanvas::Show();
    if (!wasShowing) {
        VirelInput::OnMapOverviewShown();
    }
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
    _subscriptions += VirelInput::InputDeviceModeChanged().Subscribe([this] { Show(); });
    if (board != nullptr && kestrel::Service<TeamManager>::IsValid()) {
        const std::vector<PawnHandler*> team = kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team1);
        board->SetSelectedCharacter(team.empty() ? nullptr : team.front());
    }
}

void ChallengeMapOverviewCanvas::Hide() {
    const bool wasShowing = IsShowing();
    GameScreenCanvas::Hide();
    _subscriptions.Clear();
    if (wasShowing) {
        VirelInput::OnMapOverviewHidden();
    }
}

void ChallengeMapOverviewCanvas::OnMapOverviewPawnSelected(PawnHandler* pawn) {
    _selectedPawn = engine::Ref<PawnHandler>(pawn);
    if (pawn == nullptr) {
        _characterInfoGroup->SetActive(false);
        return;
    }
    _characterInfoGroup->SetActive(true);
    _healthText->SetText("HP " + std::to_string(pawn->HP()) + "/" + std::to_string(pawn->MaxHP()));
    const bool points = pawn->MaxAP() > 0 && !pawn->HasInfiniteAP();
    _actionPointGroup->SetActive(points);
    _actionPointText->SetText(points ? "AP " + std::to_string(pawn->MaxAP()) : std::string());
    _characterInfoName->SetText(pawn->DisplayName);
}

void ChallengeMapOverviewCanvas::ContinueButtonPressed() {
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->StartMatch();
    }
}

void ChallengeMapOverviewCanvas::OnNavigateBack() {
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
    if (_selectedPawn.get() == nullptr) {
        return;
    }
    VirelLog::Error("ChallengeMapOverviewCanvas: there is no character profile screen to open");
}

} // namespace virel
