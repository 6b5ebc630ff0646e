#pragma once
// The popup that lets the player choose between the save on this device and the
// save in the cloud when the two conflict. It pauses the game from its first
// frame until a side is chosen; a choice makes both buttons inert (it cannot be
// made twice) and closes the popup behind a screen fade. A cloud copy that cannot
// be read shows the corrupted-save text and leaves only the local side to take.
//
// Designer fields: the base's, "_localUI" and "_cloudUI" (each {"title",
// "mainChapterText", "mainVirelLevel", "mainTimestamp": paths to texts, "button":
// path to a button}), "_saveInfoTimestamp" ({0}: the save time),
// "_saveInfoProgress" ({0}: chapter, {1}: level), "_saveInfoVirelLevel" ({0}: the
// heroine's level), "_saveInfoSaveCorrupted" (localised strings).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Managers/PauseRequest.h"
#include "game/MetaGame/SaveData.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace kestrel {
class CloudMetadata;
}

namespace virel {

struct RunShufflerSave;

class ConflictAlertPopup : public CustomPopUpCanvas {
public:
    struct SaveDataUI {
        engine::Ref<engine::ui::Text> title;
        engine::Ref<engine::ui::Text> mainChapterText;
        engine::Ref<engine::ui::Text> mainVirelLevel;
        engine::Ref<engine::ui::Text> mainTimestamp;
        engine::Ref<engine::ui::Button> button;
    };

    // Fills both sides again from the save slot and its conflict.
    void RefreshUI();
    // Keeps the device's save, then goes back.
    void TakeLocal();
    // Takes the cloud's save (reloaded once taken), shows the lobby, then goes back.
    void TakeCloud();

    const SaveDataUI& LocalUI() const { return _localUI; }
    const SaveDataUI& CloudUI() const { return _cloudUI; }
    bool HoldsPause() const { return _pause.IsHeld(); }

    // The save time as the popup shows it (local time).
    static std::string FormatSaveTime(const kestrel::CloudMetadata* metadata);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Designer data of one side: paths from the popup's object.
    struct SaveDataUIPaths {
        std::string title, mainChapterText, mainVirelLevel, mainTimestamp, button;
    };

private:
    void Resolve(const SaveDataUIPaths& paths, const char* field, SaveDataUI& into);
    void UpdateSaveDataUI(SaveDataUI& ui, const kestrel::CloudMetadata* metadata,
                          const std::vector<SaveData::CharacterXP>& teamXp, const RunShufflerSave& position);
    void GoBack();

    SaveDataUI _localUI;
    SaveDataUI _cloudUI;
    SaveDataUIPaths _localPaths;
    SaveDataUIPaths _cloudPaths;
    engine::LocalizedString _saveInfoTimestamp;
    engine::LocalizedString _saveInfoProgress;
    engine::LocalizedString _saveInfoVirelLevel;
    engine::LocalizedString _saveInfoSaveCorrupted;
    PauseRequest _pause;
    bool _chosen = false;
    engine::Subscription _localClick;
    engine::Subscription _cloudClick;
};

ENGINE_JSON_FIELDS(ConflictAlertPopup::SaveDataUIPaths, title, mainChapterText, mainVirelLevel, mainTimestamp, button)

} // namespace virel
