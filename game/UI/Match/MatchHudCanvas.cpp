#include "game/UI/Match/MatchHudCanvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Match/QuipUIHandler.h"
#include "game/UI/Utils/UIButton.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchHudCanvas);

namespace {

const engine::Color kPlayerColor{0.22f, 0.56f, 0.95f, 0.92f};
const engine::Color kOpponentColor{0.90f, 0.33f, 0.28f, 0.92f};
const engine::Color kPanelColor{0.11f, 0.13f, 0.19f, 0.85f};

engine::ui::RectTransform* MakeElement(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                       glm::vec2 position, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(anchor, anchor, anchor, position, size);
    return rect;
}

engine::ui::Image* MakePanel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size, const engine::Color& color, const char* sprite = "Interface/Panel") {
    engine::ui::RectTransform* rect = MakeElement(name, parent, anchor, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ui::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// A label filling its parent; labels never take the pointer, so the board under them stays playable.
engine::ui::Text* MakeLabel(const std::string& name, engine::Transform* parent, float fontSize,
                            engine::TextAlignment alignment = engine::TextAlignment::Center) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(-24.0f, -12.0f));
    auto* text = object->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = fontSize;
    settings.bold = true;
    settings.alignment = alignment;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.wrap = false;
    text->SetSettings(settings);
    text->SetRaycastTarget(false);
    return text;
}

MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

} // namespace

void MatchHudCanvas::Awake() {
    GameScreenCanvas::Awake();
    // The board stays playable under the HUD.
    SetAllowMatchInput(true);
    BuildWidgets();
}

void MatchHudCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();

    engine::ui::Image* banner = MakePanel("TurnBanner", root, {0.5f, 1.0f}, {0.0f, -44.0f}, {380.0f, 64.0f}, kPlayerColor);
    banner->SetRaycastTarget(false);
    _turnBackground = banner;
    _turnText = MakeLabel("TurnText", banner->transform(), 30.0f);

    engine::ui::Image* endTurn =
        MakePanel("EndTurnButton", root, {1.0f, 0.0f}, {-140.0f, 56.0f}, {240.0f, 76.0f}, engine::Color::White(),
                  "Interface/Button");
    auto* button = endTurn->gameObject()->AddComponent<UIButton>();
    button->onClick().Add([this] { OnEndTurnPressed(); });
    _endTurnButton = button;
    _endTurnText = MakeLabel("EndTurnText", endTurn->transform(), 28.0f);
    _endTurnText->SetText("End turn");

    engine::ui::Image* panel = MakePanel("CharacterInfo", root, {0.0f, 0.0f}, {214.0f, 70.0f}, {400.0f, 108.0f}, kPanelColor);
    panel->SetRaycastTarget(false);
    _profileBackground = panel;
    _characterInfoGroup = panel->gameObject();
    engine::ui::RectTransform* nameRow = MakeElement("NameRow", panel->transform(), {0.5f, 1.0f}, {0.0f, -28.0f}, {400.0f, 48.0f});
    _characterInfoName = MakeLabel("Name", nameRow->transform(), 28.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* pointsRow = MakeElement("PointsRow", panel->transform(), {0.5f, 0.0f}, {0.0f, 30.0f}, {400.0f, 48.0f});
    _apText = MakeLabel("Points", pointsRow->transform(), 24.0f, engine::TextAlignment::Left);
    _characterInfoGroup->SetActive(false);

    engine::ui::Image* result = MakePanel("Result", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 140.0f}, kPanelColor);
    result->SetRaycastTarget(false);
    _resultText = MakeLabel("ResultText", result->transform(), 56.0f);
    result->gameObject()->SetActive(false);

    engine::GameObject* quips = engine::GameObject::Create("Quips");
    quips->transform()->SetParent(root, false);
    quips->AddComponent<QuipUIHandler>();
}

void MatchHudCanvas::OnEnable() {

    _shownTurn.clear();
    _shownPanel.clear();
    if (MatchManager* match = Match()) {
        _subscriptions += match->OnTeamTurnStarted.Subscribe([this](Team, bool, bool) { _endTurnPressed = false; });
        _subscriptions += match->OnMatchReset.Subscribe([this] { _endTurnPressed = false; });
    }
    Refresh();
}

void MatchHudCanvas::OnDisable() {
    _subscriptions.Clear();

}

void MatchHudCanvas::Show() {
    GameScreenCanvas::Show();
    Refresh();
}

void MatchHudCanvas::Update() { Refresh(); }

void MatchHudCanvas::OnEndTurnPressed() {
    MatchManager* match = Match();
    if (match == nullptr || match->CurrentState() != MatchManager::State::Match ||
        match->CurrentActiveTeam() != Team::Team1 || match->IsTurnChangeInProgress) {
        return;
    }
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlayEndTurnSound();
    }
    _endTurnPressed = true;
    if (BoardManager* board = Board()) {
        board->SetSelectedCharacter(nullptr);
    }
    match->EndTurn(Team::Team1);
    // Hidden at once: a second tap before the turn changes has nothing to press.
    Refresh();
}

void MatchHudCanvas::Refresh() {
    MatchManager* match = Match();
    if (match == nullptr || !_built) {
        return;
    }
    const bool concluded = match->CurrentState() == MatchManager::State::Concluded;
    const bool playerTurn = match->CurrentActiveTeam() == Team::Team1;
    const bool playing = match->CurrentState() == MatchManager::State::Match;

    std::string turn;
    if (concluded) {
        turn = match->WinningTeam() == Team::Team1 ? "won" : "lost";
    } else if (playing) {
        turn = playerTurn ? "player" : "opponent";
    }
    if (turn != _shownTurn) {
        _shownTurn = turn;
        engine::GameObject* banner = _turnBackground ? _turnBackground->gameObject() : nullptr;
        if (banner != nullptr) {
            banner->SetActive(playing);
            _turnBackground->SetColor(playerTurn ? kPlayerColor : kOpponentColor);
        }
        if (_turnText) {
            _turnText->SetText(playerTurn ? "Your turn" : "Opponent's turn");
        }
        if (_resultText) {
            _resultText->transform()->parent()->gameObject()->SetActive(concluded);
            _resultText->SetText(match->WinningTeam() == Team::Team1 ? "Victory!" : "Defeat");
        }
    }
    if (UIButton* button = _endTurnButton.get()) {
        // Shown again only by a new turn or a reset, never in the frames between a press and the turn end.
        const bool wanted = playing && playerTurn && !match->IsTurnChangeInProgress && !_endTurnPressed;
        if (button->gameObject()->activeSelf() != wanted) {
            button->gameObject()->SetActive(wanted);
        }
    }
    FillSelectedPawnPanel(Board() != nullptr && !concluded ? Board()->SelectedPawn() : nullptr);
}

void MatchHudCanvas::FillSelectedPawnPanel(PawnHandler* pawn) {
    engine::GameObject* group = _characterInfoGroup.get();
    if (group == nullptr) {
        return;
    }
    if (pawn == nullptr) {
        if (group->activeSelf()) {
            group->SetActive(false);
        }
        _shownPanel.clear();
        return;
    }
    std::string points = "HP " + std::to_string(pawn->HP()) + "/" + std::to_string(pawn->MaxHP()) + "   AP " +
                         std::to_string(pawn->AP()) + "/" + std::to_string(pawn->MaxAP());
    if (pawn->IsHoldingBall()) {
        points += "   Ball";
    }
    const std::string shown = pawn->DisplayName + "|" + points;
    if (shown == _shownPanel && group->activeSelf()) {
        return;
    }
    _shownPanel = shown;
    group->SetActive(true);
    _profileBackground->SetColor(pawn->PawnTeam == Team::Team1 ? kPlayerColor : kOpponentColor);
    _characterInfoName->SetText(pawn->DisplayName);
    _apText->SetText(points);
}

} // namespace virel
