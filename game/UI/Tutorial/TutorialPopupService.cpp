#include "game/UI/Tutorial/TutorialPopupService.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Input/VirelInputActions.h"
#include "game/Core/Tutorial/TutorialManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TutorialPopupService);

namespace {

// Under the board, between the selected pawn's panel and the end-turn button, so it hides no pawn.
constexpr glm::vec2 kPanelSize{470.0f, 112.0f};

engine::ui::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                                    glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(anchorMin, anchorMax, pivot, position, size);
    return rect;
}

engine::ui::Image* MakeImage(engine::ui::RectTransform* rect, const char* sprite, const engine::Color& color,
                             bool takesPointer) {
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    if (std::string_view(sprite) == "Interface/Panel" || std::string_view(sprite) == "Interface/Button") {
        image->SetType(engine::ui::Image::Type::Sliced);
    }
    image->SetColor(color);
    image->SetRaycastTarget(takesPointer);
    return image;
}

} // namespace

void TutorialPopupService::Serialize(engine::Archive& archive) {
    archive.Field("_openAnimationCurve", _openAnimationCurve);
    archive.Field("_checkedPanelColor", _checkedPanelColor);
    archive.Field("_panelColor", _originalPanelColor);
    archive.Field("_checkInterval", _checkInterval);
}

void TutorialPopupService::Awake() {
    kestrel::Service<TutorialPopupService>::Awake();
    BuildWidgets();
}

void TutorialPopupService::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    if (gameObject()->GetComponent<engine::ui::RectTransform>() == nullptr) {
        gameObject()->AddComponent<engine::ui::RectTransform>()->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f),
                                                                     glm::vec2(0.0f), glm::vec2(0.0f));
    }
    // The blocker covers the screen under the panel: touches meant for the board land on it.
    engine::ui::RectTransform* blocker =
        MakeRect("MatchInputBlocker", transform(), glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    MakeImage(blocker, "Interface/White", engine::Color(0.0f, 0.0f, 0.0f, 0.25f), true);
    _matchInputBlocker = blocker->gameObject();

    engine::ui::RectTransform* panel = MakeRect("Panel", transform(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f},
                                                {20.0f, 14.0f}, kPanelSize);
    _panelTransform = panel;
    // Only its button takes the pointer: the board under the panel stays playable.
    _panelBackground = MakeImage(panel, "Interface/Panel", _originalPanelColor, false);

    engine::ui::RectTransform* textRect = MakeRect("Text", panel->transform(), {0.0f, 0.0f}, {1.0f, 1.0f},
                                                   {0.5f, 0.5f}, {-40.0f, 0.0f}, {-130.0f, -24.0f});
    auto* text = textRect->gameObject()->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = 24.0f;
    settings.autoSize = true;
    settings.minSize = 14.0f;
    settings.maxSize = 24.0f;
    settings.wrap = true;
    settings.alignment = engine::TextAlignment::Left;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    text->SetSettings(settings);
    text->SetRaycastTarget(false);
    _text = text;

    engine::ui::RectTransform* box = MakeRect("CheckBox", panel->transform(), {1.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f},
                                              {-56.0f, 0.0f}, {56.0f, 56.0f});
    _checkBox = MakeImage(box, "Interface/Checkbox", engine::Color::White(), false);
    engine::ui::RectTransform* tick = MakeRect("CheckMark", box->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {0.0f, 0.0f}, {48.0f, 48.0f});
    MakeImage(tick, "Interface/Checkmark", engine::Color::White(), false);
    _checkMark = tick->gameObject();

    engine::ui::RectTransform* ok = MakeRect("OkButton", panel->transform(), {1.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f},
                                             {-70.0f, 0.0f}, {110.0f, 64.0f});
    MakeImage(ok, "Interface/Button", engine::Color::White(), true);
    auto* button = ok->gameObject()->AddComponent<UIButton>();
    _okButton = button;
    engine::ui::RectTransform* okLabelRect =
        MakeRect("Label", ok->transform(), glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    auto* okLabel = okLabelRect->gameObject()->AddComponent<VirelText>();
    engine::TextSettings okSettings = okLabel->settings();
    okSettings.fontSize = 28.0f;
    okSettings.bold = true;
    okSettings.alignment = engine::TextAlignment::Center;
    okSettings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    okLabel->SetSettings(okSettings);
    okLabel->SetRaycastTarget(false);
    okLabel->SetLocalizedText(engine::LocalizedString{"MenusTable", "ok"});
}

void TutorialPopupService::Start() {
    if (_panelBackground) {
        _panelBackground->SetColor(_originalPanelColor);
    }
    if (UIButton* button = _okButton.get()) {
        button->onClick().Add([this] { Close(); });
    }
    Close();
    _subscriptions += TutorialManager::OnTutorialTextNeeded.SubscribePersistent(
        [this](const std::string& text) { Open(text, false, false); });
    _subscriptions += TutorialManager::OnTutorialDismiss.SubscribePersistent([this] { Close(); });
}

void TutorialPopupService::OnDestroy() {
    _subscriptions.Clear();
    if (_registeredAsPopup) {
        VirelInput::OnPopupHidden(this);
        _registeredAsPopup = false;
    }
    kestrel::Service<TutorialPopupService>::OnDestroy();
}

engine::GameObject* TutorialPopupService::CheckBox() const { return _checkBox ? _checkBox->gameObject() : nullptr; }

void TutorialPopupService::Open(const std::string& text, bool showOkButton, bool blockMatchInput) {
    std::string shown = text;
    if (kestrel::Service<CanvasManager>::IsValid()) {
        if (const AccessibilitySettings* settings = kestrel::Service<CanvasManager>::Instance()->AccessibilitySettings()) {
            shown = settings->FixHPIcon(settings->FixAPIcon(shown));
        }
    }
    if (_currentState != State::Closed) {
        Close();
    }
    _pendingText = std::move(shown);
    _pendingOkButton = showOkButton;
    _pendingBlock = blockMatchInput;
    // Registered at once, so that no match input slips in while the panel unfolds.
    _currentState = State::Opening;
    if (blockMatchInput && !_registeredAsPopup) {
        VirelInput::OnPopupShown(this);
        _registeredAsPopup = true;
    }
    SwitchRoutine(&TutorialPopupService::OpeningRoutine);
}

void TutorialPopupService::Close() {
    if (_registeredAsPopup) {
        VirelInput::OnPopupHidden(this);
        _registeredAsPopup = false;
    }
    if (_currentRoutine.IsRunning()) {
        StopCoroutine(_currentRoutine);
    }
    _currentRoutine = engine::Coroutine();
    _rememberedRoutine = nullptr;
    for (engine::GameObject* object : {_text ? _text->gameObject() : nullptr,
                                       _panelTransform ? _panelTransform->gameObject() : nullptr, CheckBox(),
                                       _checkMark.get(), _okButton ? _okButton->gameObject() : nullptr,
                                       _matchInputBlocker.get()}) {
        if (object != nullptr) {
            object->SetActive(false);
        }
    }
    _pressToDismiss = false;
    _currentState = State::Closed;
}

void TutorialPopupService::CheckAndClose() { SwitchRoutine(&TutorialPopupService::DoneRoutine); }

void TutorialPopupService::SwitchRoutine(engine::Routine (TutorialPopupService::*make)(), bool) {
    if (_currentRoutine.IsRunning()) {
        StopCoroutine(_currentRoutine);
    }
    _currentRoutine = engine::Coroutine();
    _rememberedRoutine = make;
    if (gameObject()->activeInHierarchy() && enabled()) {
        StartRemembered();
    }
}

void TutorialPopupService::StartRemembered() {
    if (_rememberedRoutine == nullptr) {
        return;
    }
    auto make = _rememberedRoutine;
    _rememberedRoutine = nullptr;
    // Paused, not ended, while the object is away, so it goes on where it stopped.
    _currentRoutine = StartCoroutine((this->*make)(), true);
}

void TutorialPopupService::OnEnable() {
    if (kestrel::Service<SaveGameManager>::IsValid() && kestrel::Service<SaveGameManager>::Instance()->saveData() != nullptr &&
        kestrel::Service<SaveGameManager>::Instance()->IsTutorialCompleted() && _currentState != State::Closed) {
        Close();
    }
    StartRemembered();
}

engine::Routine TutorialPopupService::OpeningRoutine() {
    _currentState = State::Opening;
    if (_panelBackground) {
        _panelBackground->SetColor(_originalPanelColor);
    }
    if (_panelTransform) {
        _panelTransform->gameObject()->SetActive(true);
    }
    if (_matchInputBlocker) {
        _matchInputBlocker->SetActive(_pendingBlock);
    }
    for (engine::GameObject* object : {_text ? _text->gameObject() : nullptr, CheckBox(), _checkMark.get(),
                                       _okButton ? _okButton->gameObject() : nullptr}) {
        if (object != nullptr) {
            object->SetActive(false);
        }
    }
    const std::vector<engine::Keyframe>& keys = _openAnimationCurve.keys();
    const float end = keys.empty() ? 0.0f : keys.back().time;
    float timer = 0.0f;
    while (timer < end) {
        if (_panelTransform) {
            _panelTransform->transform()->SetLocalScale(glm::vec3(1.0f, _openAnimationCurve.Evaluate(timer), 1.0f));
        }
        co_await engine::NextFrame{};
        timer += engine::Time::deltaTime();
    }
    if (_panelTransform) {
        _panelTransform->transform()->SetLocalScale(glm::vec3(1.0f, keys.empty() ? 1.0f : _openAnimationCurve.Evaluate(end), 1.0f));
    }
    if (_text) {
        _text->SetText(_pendingText);
        _text->gameObject()->SetActive(true);
    }
    if (engine::GameObject* box = CheckBox()) {
        box->SetActive(!_pendingOkButton);
    }
    if (_okButton) {
        _okButton->gameObject()->SetActive(_pendingOkButton);
    }
    _currentState = State::Open;
    _pressToDismiss = _pendingOkButton;
    _currentRoutine = engine::Coroutine();
}

engine::Routine TutorialPopupService::DoneRoutine() {
    if (_checkMark) {
        _checkMark->SetActive(true);
    }
    if (_panelBackground) {
        _panelBackground->SetColor(_checkedPanelColor);
    }
    co_await engine::WaitForSeconds{_checkInterval};
    Close();
}

void TutorialPopupService::Update() {
    if (_currentState == State::Closed || !_pressToDismiss || !VirelInput::InGamepadMode()) {
        return;
    }
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* confirm = actions->Menu().Confirm(); confirm != nullptr && confirm->WasPerformedThisFrame()) {
            Close();
        }
    }
}

} // namespace virel
