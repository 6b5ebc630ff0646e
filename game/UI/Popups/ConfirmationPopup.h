#pragma once
// The general confirm-or-cancel popup. Its close button is the cancel button. A
// caller hears either the confirm callback or the close callback, never both,
// and each at most once. With the cancel shortcut allowed, the menu "Cancel"
// action closes it like the cancel button.
//
// Designer fields: the base's "_closeButton" (the cancel button), "_confirmButton"
// (path to a button), "_headerText", "_mainText", "_confirmText", "_declineText"
// (paths to text objects, VirelText as a rule), "_allowCancelShortcut" (bool).
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine::ui {
class Text;
}

namespace virel {

class ConfirmationPopup : public CustomPopUpCanvas {
public:
    float WaitBeforeClick() const override { return 0.0f; }
    // The cancel button's object while it is active, else the confirm button's.
    engine::GameObject* GetDefaultSelection() override;

    // Configures a fresh popup: the callback, the four texts (localised now), the shortcut, and
    // whether the cancel button is hidden (the confirm button then becomes the default selection).
    void SetupConfirmButton(std::function<void()> onConfirm, const ConfirmationPopupTexts& texts,
                            bool allowCancelShortcut, bool hideCancelButton);
    // Replaces the body with a ready string.
    void OverrideMainText(const std::string& text);
    // Destroys the popup and calls the confirm callback, once; nothing after a close.
    void OnClickConfirm();

    const std::string& HeaderText() const { return _header; }
    const std::string& MainText() const { return _main; }
    const std::string& ConfirmText() const { return _confirm; }
    const std::string& DeclineText() const { return _decline; }
    bool AllowCancelShortcut() const { return _allowCancelShortcut; }
    engine::ui::Button* ConfirmButton() const { return _confirmButton.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowTexts();
    engine::ui::Text* ResolveText(const std::string& path, const char* field);

    engine::Ref<engine::ui::Button> _confirmButton;
    engine::Ref<engine::ui::Text> _headerText;
    engine::Ref<engine::ui::Text> _mainText;
    engine::Ref<engine::ui::Text> _confirmText;
    engine::Ref<engine::ui::Text> _declineText;
    std::string _confirmButtonPath;
    std::string _headerTextPath;
    std::string _mainTextPath;
    std::string _confirmTextPath;
    std::string _declineTextPath;
    std::function<void()> _onConfirm;
    bool _allowCancelShortcut = false;

    std::string _header;
    std::string _main;
    std::string _confirm;
    std::string _decline;
    engine::Subscription _confirmClick;
    engine::Subscription _cancelShortcut;
};

} // namespace virel
