#pragma once
// The gameplay and accessibility page: every option writes its setting the moment
// it changes (the parts of the game that use a setting hear its event), every
// showing reloads the options from the settings, and leaving the page writes the
// save. The difficulty assists are hidden during the tutorial, nightmare runs and
// challenges; abandoning the run is offered only in a match of a story chapter.
//
// Designer fields: those of SettingsPanel; paths "_cancelThrowOption",
// "_abandonRun", "_abandonRunLabel", "_colorBlindOption", "_cameraControlsOption",
// "_throwControlsOption", "_invertCameraOption", "_zorPopupButton",
// "_quipTextSpeedOption", "_uiScalingOption", "_lastStandOption", "_accuracyOption",
// "_startWithBallOption", "_startWithHPTileOption" (options marked optional in the
// layout may be absent), "_disableDuringTutorialNightmareChallenges" (paths);
// localised label lists "_cancelThrowStrings", "_cameraControlsStrings",
// "_throwControlsStrings", "_InvertCameraStrings", "_quipTextSpeedStrings",
// "_uiScalingStrings", "_lastStandStrings", "_accuracyStrings", "_startWithBallStrings",
// "_startWithHPTileStrings"; "_abandonRunString", "_abandonNightmareString" (localised
// strings); "_confirmationPopup" (popup template); "_confirmationLocale",
// "_zorPopupLocale" (ConfirmationPopupTexts).
// Hidden rows leave no gap: the rows shown close up and the buttons follow them.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class SettingsUIButton;
class SettingsUIOptions;
class VirelText;

class GameplayPanel : public SettingsPanel {
public:
    enum class Option : int {
        CancelThrow,
        ColorBlind,
        CameraControls,
        ThrowControls,
        InvertCamera,
        QuipTextSpeed,
        UIScaling,
        LastStand,
        Accuracy,
        StartWithBall,
        StartWithHPTile,
        Count
    };

    void InitialiseOnce() override;
    void Show() override;

    // Writes the option's setting for the chosen index.
    void OnOptionChanged(Option option, int index);
    void OnAbandonRun(SettingsUIButton* button);
    void OnZorDialoguePopup(SettingsUIButton* button);

    SettingsUIOptions* OptionControl(Option option) const { return _options[static_cast<int>(option)].get(); }
    SettingsUIButton* AbandonRunButton() const { return _abandonRun.get(); }
    const std::vector<engine::LocalizedString>& ColorBlindStrings() const { return _colorBlindStrings; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    static constexpr int kOptionCount = static_cast<int>(Option::Count);

    void SetOption(Option option, int index);
    void OnConfirmAbandon();
    bool AssistsRestricted() const;
    // Shown rows take the stacked slots in order, and the buttons below follow the last shown row.
    void CloseUpRows();

    engine::Ref<SettingsUIOptions> _options[kOptionCount];
    std::vector<engine::LocalizedString> _optionLabels[kOptionCount];
    std::string _optionPaths[kOptionCount];
    engine::Ref<SettingsUIButton> _abandonRun;
    engine::Ref<VirelText> _abandonRunLabel;
    engine::LocalizedString _abandonRunString;
    engine::LocalizedString _abandonNightmareString;
    std::string _confirmationPopup;
    ConfirmationPopupTexts _confirmationLocale;
    engine::Ref<SettingsUIButton> _zorPopupButton;
    ConfirmationPopupTexts _zorPopupLocale;
    std::vector<engine::Ref<engine::GameObject>> _disableDuringTutorialNightmareChallenges;
    std::vector<engine::LocalizedString> _colorBlindStrings;
    std::string _abandonRunPath;
    std::string _abandonRunLabelPath;
    std::string _zorPopupButtonPath;
    std::vector<std::string> _restrictedPaths;
    engine::SubscriptionList _listeners;
    struct RowSlot {
        engine::Ref<engine::GameObject> row;
        float y;  // its place in the designer's layout
    };
    std::vector<RowSlot> _rowSlots;  // top first
    std::vector<RowSlot> _buttonSlots;
};

} // namespace virel
