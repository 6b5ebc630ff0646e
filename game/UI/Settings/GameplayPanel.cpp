#include "game/UI/Settings/GameplayPanel.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Settings/SettingsUIOptions.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GameplayPanel);

namespace {

constexpr const char* kOptionFields[] = {"_cancelThrowOption",     "_colorBlindOption",    "_cameraControlsOption",
                                         "_throwControlsOption",   "_invertCameraOption",  "_quipTextSpeedOption",
                                         "_uiScalingOption",       "_lastStandOption",     "_accuracyOption",
                                         "_startWithBallOption",   "_startWithHPTileOption"};
// The colour-blind labels come from the accessibility asset, not from a field.
constexpr const char* kLabelFields[] = {"_cancelThrowStrings",    nullptr,                 "_cameraControlsStrings",
                                        "_throwControlsStrings",  "_InvertCameraStrings",  "_quipTextSpeedStrings",
                                        "_uiScalingStrings",      "_lastStandStrings",     "_accuracyStrings",
                                        "_startWithBallStrings",  "_startWithHPTileStrings"};
static_assert(std::size(kOptionFields) == static_cast<size_t>(GameplayPanel::Option::Count));

using kestrel::ServiceOrNull;

} // namespace

void GameplayPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    for (int i = 0; i < kOptionCount; ++i) {
        archive.Field(kOptionFields[i], _optionPaths[i]);
        if (kLabelFields[i] != nullptr) {
            archive.Field(kLabelFields[i], _optionLabels[i]);
        }
    }
    archive.Field("_abandonRun", _abandonRunPath);
    archive.Field("_abandonRunLabel", _abandonRunLabelPath);
    archive.Field("_abandonRunString", _abandonRunString);
    archive.Field("_abandonNightmareString", _abandonNightmareString);
    archive.Field("_confirmationPopup", _confirmationPopup);
    archive.Field("_confirmationLocale", _confirmationLocale);
    archive.Field("_zorPopupButton", _zorPopupButtonPath);
    archive.Field("_zorPopupLocale", _zorPopupLocale);
    archive.Field("_disableDuringTutorialNightmareChallenges", _restrictedPaths);
}

void GameplayPanel::Awake() {
    SettingsPanel::Awake();
    for (int i = 0; i < kOptionCount; ++i) {
        _options[i] = ResolveDesignerRef<SettingsUIOptions>(*this, _optionPaths[i], kOptionFields[i]);
    }
    _abandonRun = ResolveDesignerRef<SettingsUIButton>(*this, _abandonRunPath, "_abandonRun");
    _abandonRunLabel = ResolveDesignerRef<VirelText>(*this, _abandonRunLabelPath, "_abandonRunLabel");
    _zorPopupButton = ResolveDesignerRef<SettingsUIButton>(*this, _zorPopupButtonPath, "_zorPopupButton");
    for (const std::string& path : _restrictedPaths) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), path);
        _disableDuringTutorialNightmareChallenges.emplace_back(found != nullptr ? found->gameObject() : nullptr);
    }
}

void GameplayPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    for (int i = 0; i < kOptionCount; ++i) {
        if (SettingsUIOptions* control = _options[i].get()) {
            const Option option = static_cast<Option>(i);
            _listeners += control->OnOptionChanged.Subscribe([this, option](int index) { OnOptionChanged(option, index); });
        }
    }
    if (_abandonRun) {
        _listeners += _abandonRun->OnButtonPressed.Subscribe([this](SettingsUIButton* button) { OnAbandonRun(button); });
    }
    if (_zorPopupButton) {
        _listeners += _zorPopupButton->OnButtonPressed.Subscribe(
            [this](SettingsUIButton* button) { OnZorDialoguePopup(button); });
    }
    _colorBlindStrings.clear();
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        for (const auto& [preset, data] : canvases->AccessibilitySettings()->ColorBlindPresets()) {
            _colorBlindStrings.push_back(data.title);
        }
    }
    _optionLabels[static_cast<int>(Option::ColorBlind)] = _colorBlindStrings;
}

void GameplayPanel::OnDestroy() {
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void GameplayPanel::SetOption(Option option, int index) {
    if (SettingsUIOptions* control = OptionControl(option)) {
        control->SetOptions(_optionLabels[static_cast<int>(option)], index);
    }
}

void GameplayPanel::Show() {
    SettingsPanel::Show();
    SetOption(Option::CancelThrow, static_cast<int>(SettingsPref::CancelThrowButtonLocation()));
    SetOption(Option::ColorBlind, static_cast<int>(SettingsPref::ColorBlindPreset()));
    SetOption(Option::CameraControls, static_cast<int>(SettingsPref::CameraControlType()));
    SetOption(Option::ThrowControls, static_cast<int>(SettingsPref::ThrowControlType()));
    SetOption(Option::InvertCamera, SettingsPref::InvertCamera() ? 1 : 0);
    SetOption(Option::QuipTextSpeed, static_cast<int>(SettingsPref::QuipTextSpeedType()));
    SetOption(Option::UIScaling, static_cast<int>(SettingsPref::UIScale()) - 1);
    SetOption(Option::LastStand, static_cast<int>(SettingsPref::LastStand()));
    SetOption(Option::Accuracy, static_cast<int>(SettingsPref::Accuracy()));
    SetOption(Option::StartWithBall, static_cast<int>(SettingsPref::StartWithBall()));
    SetOption(Option::StartWithHPTile, static_cast<int>(SettingsPref::StartWithHPTile()));

    const RunManager* run = ServiceOrNull<RunManager>();
    const SaveGameManager* saves = ServiceOrNull<SaveGameManager>();
    if (_abandonRun) {
        const bool inStoryMatch = kestrel::Service<MatchManager>::IsValid() && run != nullptr &&
                                  run->CurrentChapterIndex() != 0 && !run->InChallengeFloor();
        _abandonRun->gameObject()->SetActive(inStoryMatch);
        if (_abandonRunLabel) {
            const bool nightmare = saves != nullptr && saves->IsNightmareRun();
            _abandonRunLabel->SetLocalizedText(nightmare ? _abandonNightmareString : _abandonRunString);
        }
    }
    const bool restricted = AssistsRestricted();
    for (const engine::Ref<engine::GameObject>& object : _disableDuringTutorialNightmareChallenges) {
        if (object) {
            object->SetActive(!restricted);
        }
    }
    CloseUpRows();
}

void GameplayPanel::CloseUpRows() {
    if (_rowSlots.empty()) {
        for (const engine::Ref<SettingsUIOptions>& option : _options) {
            if (option) {
                if (auto* rect = option->gameObject()->GetComponent<engine::ui::RectTransform>()) {
                    _rowSlots.push_back({option->gameObject(), rect->anchoredPosition().y});
                }
            }
        }
        std::stable_sort(_rowSlots.begin(), _rowSlots.end(), [](const RowSlot& a, const RowSlot& b) { return a.y > b.y; });
        for (engine::GameObject* button : {_abandonRun ? _abandonRun->gameObject() : nullptr,
                                           _zorPopupButton ? _zorPopupButton->gameObject() : nullptr}) {
            if (button != nullptr) {
                if (auto* rect = button->GetComponent<engine::ui::RectTransform>()) {
                    _buttonSlots.push_back({button, rect->anchoredPosition().y});
                }
            }
        }
    }
    if (_rowSlots.empty()) {
        return;
    }
    std::size_t next = 0;
    for (const RowSlot& slot : _rowSlots) {
        engine::GameObject* row = slot.row.get();
        if (row == nullptr || !row->activeSelf()) {
            continue;
        }
        auto* rect = row->GetComponent<engine::ui::RectTransform>();
        rect->SetAnchoredPosition({rect->anchoredPosition().x, _rowSlots[next].y});
        ++next;
    }
    if (next == 0) {
        return;
    }
    // The buttons keep their distance to the lowest row, now the lowest shown one.
    const float rise = _rowSlots[next - 1].y - _rowSlots.back().y;
    for (const RowSlot& slot : _buttonSlots) {
        if (engine::GameObject* button = slot.row.get()) {
            auto* rect = button->GetComponent<engine::ui::RectTransform>();
            rect->SetAnchoredPosition({rect->anchoredPosition().x, slot.y + rise});
        }
    }
}

bool GameplayPanel::AssistsRestricted() const {
    const SaveGameManager* saves = ServiceOrNull<SaveGameManager>();
    const bool tutorialDone = saves != nullptr && saves->IsTutorialCompleted();
    const GameStateManager* states = ServiceOrNull<GameStateManager>();
    const bool inLobby = states != nullptr &&
                         states->CurrentApplicationState() == GameStateManager::ApplicationState::Lobby;
    if (inLobby) {
        return !tutorialDone;
    }
    const RunManager* run = ServiceOrNull<RunManager>();
    const bool nightmare = saves != nullptr && saves->IsNightmareRun();
    const bool challenge = run != nullptr && run->InChallengeFloor();
    return nightmare || challenge || !tutorialDone;
}

void GameplayPanel::OnOptionChanged(Option option, int index) {
    switch (option) {
        case Option::CancelThrow: SettingsPref::SetCancelThrowButtonLocation(static_cast<ThrowButtonLocation>(index)); break;
        case Option::ColorBlind: SettingsPref::SetColorBlindPreset(static_cast<ColorPreset>(index)); break;
        case Option::CameraControls: SettingsPref::SetCameraControlType(static_cast<CameraControlType>(index)); break;
        case Option::ThrowControls: SettingsPref::SetThrowControlType(static_cast<ThrowControlType>(index)); break;
        case Option::InvertCamera: SettingsPref::SetInvertCamera(index != 0); break;
        case Option::QuipTextSpeed: SettingsPref::SetQuipTextSpeedType(static_cast<QuipTextSpeedType>(index)); break;
        case Option::UIScaling: SettingsPref::SetUIScale(static_cast<UIScale>(index + 1)); break;
        case Option::LastStand: SettingsPref::SetLastStand(static_cast<LastStandType>(index)); break;
        case Option::Accuracy: SettingsPref::SetAccuracy(static_cast<AccuracyType>(index)); break;
        case Option::StartWithBall: SettingsPref::SetStartWithBall(static_cast<StartWithBall>(index)); break;
        case Option::StartWithHPTile: SettingsPref::SetStartWithHPTile(static_cast<StartMatchWithHPTile>(index)); break;
        case Option::Count: break;
    }
}

void GameplayPanel::OnAbandonRun(SettingsUIButton* button) {
    SaveSelection(button != nullptr ? button->gameObject() : nullptr);
    AskToConfirm(_confirmationPopup, _confirmationLocale, [this] { OnConfirmAbandon(); });
}

void GameplayPanel::OnConfirmAbandon() {
    SaveGameManager* saves = ServiceOrNull<SaveGameManager>();
    const RunManager* run = ServiceOrNull<RunManager>();
    if (saves != nullptr) {
        if (run != nullptr && run->InChallengeFloor()) {
            saves->ClearChallengeRunSave();
        } else {
            saves->ClearRunSave();
        }
    }
    GoToLobby();
}

void GameplayPanel::OnZorDialoguePopup(SettingsUIButton* button) {
    SaveSelection(button != nullptr ? button->gameObject() : nullptr);
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    if (canvases == nullptr) {
        return;
    }
    // Each answer is the popup's one callback: confirming drops the close callback.
    auto alternative = [] {
        SettingsPref::SetZorDialogueOption(ZorDialogueOptions::UseAlternativeZorLine);
        AnalyticsService::SendZorDialog(false);
    };
    if (ConfirmationPopup* popup = canvases->ShowCustomPopup<ConfirmationPopup>(_confirmationPopup, alternative)) {
        popup->SetupConfirmButton(
            [] {
                SettingsPref::SetZorDialogueOption(ZorDialogueOptions::UseOriginalZorLine);
                AnalyticsService::SendZorDialog(true);
            },
            _zorPopupLocale, false, false);
    }
}

} // namespace virel
