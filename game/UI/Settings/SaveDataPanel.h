#pragma once
// Deleting the save: a question first; confirming replaces the record by a fresh
// one that keeps the player's settings (written at once) and shows the lobby.
//
// Designer fields: those of SettingsPanel, "_deleteSaveGameButton" (path),
// "_confirmationPopup" (popup template), "_confirmationLocale" (ConfirmationPopupTexts).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class SaveDataPanel : public SettingsPanel {
public:
    void InitialiseOnce() override;
    void OnDeleteButtonPressed(SettingsUIButton* button);
    void OnConfirmDelete();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<SettingsUIButton> _deleteSaveGameButton;
    std::string _deletePath;
    std::string _confirmationPopup;
    ConfirmationPopupTexts _confirmationLocale;
    engine::SubscriptionList _listeners;
};

} // namespace virel
