#pragma once
// One page of a settings screen (UIPanelController). A panel initialises once,
// the first time it is shown; concrete panels call the base InitialiseOnce and
// Show first, then wire and fill their own controls. Leaving a panel through
// back writes the settings.
//
// Designer fields: "Type" (PanelType), "_scrollRect" (path to a ScrollRect),
// "_backButtonSound" (audio event).
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
namespace ui {
class ScrollRect;
}
} // namespace engine

namespace virel {

class ConfirmationPopupTexts;
class SettingsUIButton;
class UIPanelController;

class SettingsPanel : public engine::Component {
public:
    enum class PanelType : int {
        Main = 0,
        Audio = 1,
        Languages = 2,
        GamePlay = 3,
        SaveData = 4,
        KibraGames = 5,
        Video = 6,
        ControllerDiagram = 7,
    };

    virtual void InitialiseOnce();
    virtual void Show();
    // Writes the settings (device store, and the save when its settings changed) and posts the back sound.
    virtual void OnBackButtonPressed();
    virtual void Hide();
    virtual void ShowNextPanel(PanelType next);

    // The SettingsUIButton components below the panel, in hierarchy order.
    void PopulateButtonsArray();
    // Remembered by the parent screen as the selection to restore in gamepad mode.
    void SaveSelection(engine::GameObject* selection);

    PanelType Type() const { return _type; }
    bool IsInitialised() const { return _initialised; }
    const std::vector<engine::Ref<SettingsUIButton>>& Buttons() const { return _buttons; }
    UIPanelController* ParentPanelController() const { return _parentPanelController.get(); }
    engine::ui::ScrollRect* ScrollRect() const { return _scrollRect.get(); }

    // Flushes the device store and writes the save record when its settings were changed.
    static void SaveSettings(bool savePlayerSettings);
    // The lobby (its scene, or its state when it is loaded already), through the game-state service.
    static void GoToLobby();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

protected:
    // Asks with the confirmation popup made from the template `popup`; a confirm runs `onConfirm`
    // only while this panel still lives. Without the interface nothing is asked.
    void AskToConfirm(const std::string& popup, const ConfirmationPopupTexts& texts, std::function<void()> onConfirm);

    std::vector<engine::Ref<SettingsUIButton>> _buttons;

private:
    PanelType _type = PanelType::Main;
    engine::Ref<UIPanelController> _parentPanelController;
    engine::Ref<engine::ui::ScrollRect> _scrollRect;
    bool _initialised = false;
    engine::AudioEvent _backButtonSound;
    std::string _scrollRectPath;
};

} // namespace virel
