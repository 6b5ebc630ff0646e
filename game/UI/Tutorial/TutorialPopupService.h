#pragma once
// The panel through which tutorial levels and in-match hints speak to the player:
// it unfolds with a short instruction, optionally with an OK button and optionally
// holding match input back (as a popup of the input layer) with a blocker over the
// board; once the player has done what it asked it shows a tick, takes the checked
// colour and folds away. The newest text always wins: opening closes an open one.
//
// It lives on its own object of the interface scene and makes its widgets when it
// wakes. Designer fields: "_openAnimationCurve" (default an ease-in-out from (0, 0)
// to (1, 1)), "_checkedPanelColor", "_panelColor", "_checkInterval" (seconds, 2).
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/render/Color.h"
#include "game/Core/Input/IPopup.h"
#include "kestrel/core/Service.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}

namespace virel {

class UIButton;

class TutorialPopupService : public kestrel::Service<TutorialPopupService>, public IPopup {
public:
    enum class State : int { Closed = 0, Opening = 1, Open = 2 };

    State CurrentState() const { return _currentState; }
    void Open(const std::string& text, bool showOkButton, bool blockMatchInput);
    void Close();
    void CheckAndClose();
    engine::GameObject* GetDefaultSelection() override { return nullptr; }

    engine::ui::Text* Text() const { return _text.get(); }
    UIButton* OkButton() const { return _okButton.get(); }
    engine::GameObject* CheckBox() const;
    engine::GameObject* CheckMark() const { return _checkMark.get(); }
    engine::GameObject* MatchInputBlocker() const { return _matchInputBlocker.get(); }
    engine::ui::RectTransform* Panel() const { return _panelTransform.get(); }
    engine::ui::Image* PanelBackground() const { return _panelBackground.get(); }
    const engine::Color& CheckedPanelColor() const { return _checkedPanelColor; }
    float CheckInterval() const { return _checkInterval; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildWidgets();
    void SwitchRoutine(engine::Routine (TutorialPopupService::*make)(), bool keepText = false);
    engine::Routine OpeningRoutine();
    engine::Routine DoneRoutine();
    void StartRemembered();

    State _currentState = State::Closed;
    engine::Ref<UIButton> _okButton;
    engine::Ref<engine::ui::Image> _checkBox;
    engine::Ref<engine::GameObject> _checkMark;
    engine::Ref<engine::ui::Text> _text;
    engine::Ref<engine::ui::RectTransform> _panelTransform;
    engine::Ref<engine::ui::Image> _panelBackground;
    engine::Ref<engine::GameObject> _matchInputBlocker;
    engine::AnimationCurve _openAnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    engine::Color _checkedPanelColor{0.36f, 0.72f, 0.42f, 0.96f};
    float _checkInterval = 2.0f;
    engine::Color _originalPanelColor{0.11f, 0.13f, 0.19f, 0.94f};
    engine::Coroutine _currentRoutine;
    bool _pressToDismiss = false;

    // What the opening routine shows once it has unfolded.
    std::string _pendingText;
    bool _pendingOkButton = false;
    bool _pendingBlock = false;
    // A routine switched to while the object was inactive, started when it is enabled.
    engine::Routine (TutorialPopupService::*_rememberedRoutine)() = nullptr;
    bool _registeredAsPopup = false;
    bool _built = false;
    engine::SubscriptionList _subscriptions;
};

} // namespace virel
