/*
 * Runs the credits canvas from its first frame until its end button is clicked. Awake turns the
 * designer paths into references; Start then sizes the margins, subscribes to the button and the
 * scroll, and leaves the start of the scroll to the blink-in. The end of the scroll reveals the
 * button, and its click picks the next screen from ArrivedFromLobby, so that flag must be set
 * before Start runs. The _menuShown flag pairs the menu-shown call to the input with one
 * menu-hidden call, made by the click or by OnDestroy, whichever comes first.
 */
#include "game/UI/Story/CreditsCanvasHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/HelperClasses/ComponentOnPath.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/AutoScrollText.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CreditsCanvasHandler);

void CreditsCanvasHandler::Serialize(engine::Archive& archive) {
    archive.Field("_autoScroll", _autoScrollPath);
    archive.Field("_endButton", _endButtonPath);
    archive.Field("_canvasRoot", _canvasRootPath);
    archive.Field("_marginTop", _marginTopPath);
    archive.Field("_firstHeaderRect", _firstHeaderRectPath);
    archive.Field("_thankYouRect", _thankYouRectPath);
    archive.Field("_creditsStarted", _creditsStarted);
}

void CreditsCanvasHandler::Awake() {
    _autoScroll = ComponentOnPath<AutoScrollText>(*this, _autoScrollPath, "_autoScroll");
    _endButton = ComponentOnPath<UIButton>(*this, _endButtonPath, "_endButton");
    _canvasRoot = ObjectOnPath(*this, _canvasRootPath, "_canvasRoot");
    _marginTop = engine::UiPath::ResolveRect(*this, _marginTopPath, "_marginTop");
    _firstHeaderRect = engine::UiPath::ResolveRect(*this, _firstHeaderRectPath, "_firstHeaderRect");
    _thankYouRect = engine::UiPath::ResolveRect(*this, _thankYouRectPath, "_thankYouRect");
}

void CreditsCanvasHandler::Start() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    if (kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->Hide();
    }
    _creditsStarted.Post(gameObject());
    if (_endButton) {
        _endClicked = _endButton->onClick().Subscribe([this] { HandleEndClicked(); });
    }
    // The flag doubles as the button's first visibility: false keeps it hidden until
    // HandleScrollReachedEnd shows it.
    ShowEndButton(ArrivedFromLobby);
    SetupMargins();
    if (_autoScroll) {
        _reachedEnd = _autoScroll->OnAutoScrollReachedEnd.Subscribe([this] { HandleScrollReachedEnd(); });
    }
    VirelInput::OnMenuShown();
    _menuShown = true;
    // The lambda holds its own copy of the reference instead of `this`, so it does not touch the
    // handler when the transition runs it later.
    auto startScroll = [scroll = _autoScroll] {
        if (scroll) {
            scroll->StartAutoScroll();
        }
    };
    // With the transition service the scroll waits for the callback; without it the scroll starts
    // here, so the credits move either way.
    if (kestrel::Service<TransitionManager>::IsValid()) {
        TransitionManager* transitions = kestrel::Service<TransitionManager>::Instance();
        transitions->ClearTransition();
        transitions->PlayTransitionIn<BlinkTransition>(startScroll);
    } else {
        startScroll();
    }
}

void CreditsCanvasHandler::SetupMargins() {
    if (!_canvasRoot) {
        return;
    }
    auto* root = _canvasRoot->GetComponent<engine::ui::RectTransform>();
    if (root == nullptr) {
        VirelLog::Error("The credits' canvas root has no rectangle; the margins stay as designed");
        return;
    }
    // Both rectangles take the height of the canvas root. With a root 1080 high, the top margin
    // gets (50, 1080), and a thank-you block with a width of 600 keeps it and gets (600, 1080).
    const float screenHeight = root->rect().height;
    if (_marginTop) {
        _marginTop->SetSizeDelta(glm::vec2(50.0f, screenHeight));
    }
    if (_thankYouRect) {
        _thankYouRect->SetSizeDelta(glm::vec2(_thankYouRect->sizeDelta().x, screenHeight));
    }
}

void CreditsCanvasHandler::HandleScrollReachedEnd() {
    // Dropping the subscription makes this a one-time reaction: a later end of the scroll no
    // longer reaches the handler.
    _reachedEnd.Reset();
    ShowEndButton(true);
}

void CreditsCanvasHandler::LateUpdate() {
    if (!_canvasRoot || !_canvasRoot->activeInHierarchy()) {
        return;
    }
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) {
        return;
    }
    // The selection is set anew after each frame's updates. In gamepad mode the visible end button
    // holds it; otherwise any selection is cleared, so nothing stays highlighted after a switch to
    // touch or mouse.
    if (VirelInput::InGamepadMode() && endButtonShown()) {
        events->SetSelectedGameObject(_endButton->gameObject());
    } else if (events->currentSelectedGameObject() != nullptr) {
        events->SetSelectedGameObject(nullptr);
    }
}

void CreditsCanvasHandler::HandleEndClicked() {
    if (ArrivedFromLobby) {
        if (kestrel::Service<GameStateManager>::IsValid()) {
            kestrel::Service<GameStateManager>::Instance()->SetState(GameStateManager::ApplicationState::Lobby);
        } else {
            VirelLog::Error("The credits cannot lead back to the lobby without the game state service");
        }
    } else if (kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->ShowCharacterProgress();
    } else {
        VirelLog::Error("The credits cannot show the character progression without the canvas manager");
    }
    if (_canvasRoot) {
        _canvasRoot->SetActive(false);
    }
    // Clearing the flag keeps OnDestroy from reporting the same menu as hidden a second time.
    if (_menuShown) {
        VirelInput::OnMenuHidden();
        _menuShown = false;
    }
}

void CreditsCanvasHandler::ShowEndButton(bool shown) {
    if (_endButton) {
        _endButton->gameObject()->SetActive(shown);
    }
}

// Asks for the state in the hierarchy, so the button also counts as hidden once the click has
// switched off a canvas root above it.
bool CreditsCanvasHandler::endButtonShown() const { return _endButton && _endButton->gameObject()->activeInHierarchy(); }

void CreditsCanvasHandler::OnDestroy() {
    // A scene change that takes the credits away also takes their menu away.
    if (_menuShown) {
        VirelInput::OnMenuHidden();
        _menuShown = false;
    }
}

} // namespace virel
