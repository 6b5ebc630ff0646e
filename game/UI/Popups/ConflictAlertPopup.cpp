#include "game/UI/Popups/ConflictAlertPopup.h"

#include <ctime>
#include <exception>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/RunShuffler/RunShufflerSave.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/ISaveSlot.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ConflictAlertPopup);

namespace {

SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

void SetLabel(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

} // namespace

void ConflictAlertPopup::Serialize(engine::Archive& archive) {
    CustomPopUpCanvas::Serialize(archive);
    archive.Field("_localUI", _localPaths);
    archive.Field("_cloudUI", _cloudPaths);
    archive.Field("_saveInfoTimestamp", _saveInfoTimestamp);
    archive.Field("_saveInfoProgress", _saveInfoProgress);
    archive.Field("_saveInfoVirelLevel", _saveInfoVirelLevel);
    archive.Field("_saveInfoSaveCorrupted", _saveInfoSaveCorrupted);
}

void ConflictAlertPopup::Resolve(const SaveDataUIPaths& paths, const char* field, SaveDataUI& into) {
    auto text = [&](const std::string& path, const char* widget) {
        if (path.empty()) {
            return engine::Ref<engine::ui::Text>();
        }
        engine::Transform* found = engine::UiPath::Resolve(transform(), path);
        engine::ui::Text* component = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
        if (component == nullptr) {
            VirelLog::Error(gameObject()->name() + ": " + field + "." + widget + " names '" + path +
                            "', which holds no text");
        }
        return engine::Ref<engine::ui::Text>(component);
    };
    into.title = text(paths.title, "title");
    into.mainChapterText = text(paths.mainChapterText, "mainChapterText");
    into.mainVirelLevel = text(paths.mainVirelLevel, "mainVirelLevel");
    into.mainTimestamp = text(paths.mainTimestamp, "mainTimestamp");
    if (!paths.button.empty()) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), paths.button);
        engine::ui::Button* button = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
        if (button == nullptr) {
            VirelLog::Error(gameObject()->name() + ": " + field + ".button names '" + paths.button +
                            "', which holds no button");
        }
        into.button = engine::Ref<engine::ui::Button>(button);
    }
}

void ConflictAlertPopup::Awake() {
    CustomPopUpCanvas::Awake();
    Resolve(_localPaths, "_localUI", _localUI);
    Resolve(_cloudPaths, "_cloudUI", _cloudUI);
}

void ConflictAlertPopup::Start() {
    // The request is the popup's own, so it goes back however the popup goes.
    _pause.Acquire();
    if (_localUI.button) {
        _localClick = _localUI.button->onClick().Subscribe([this] { TakeLocal(); });
    }
    if (_cloudUI.button) {
        _cloudClick = _cloudUI.button->onClick().Subscribe([this] { TakeCloud(); });
    }
    CustomPopUpCanvas::Start();
    RefreshUI();
}

void ConflictAlertPopup::OnDestroy() {
    _localClick.Reset();
    _cloudClick.Reset();
    _pause.Release();
    CustomPopUpCanvas::OnDestroy();
}

void ConflictAlertPopup::RefreshUI() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        VirelLog::Error("ConflictAlertPopup: no save service; the sides stay empty");
        return;
    }
    kestrel::ISaveSlot* slot = saves->SaveSlot();
    UpdateSaveDataUI(_localUI, slot != nullptr ? slot->FirstMetadata().get() : nullptr, saves->GetTeamXp(),
                     saves->RunShuffleData());

    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    kestrel::ISaveSlotSystem* slots = cloud != nullptr ? cloud->GetSaveSlots() : nullptr;
    kestrel::CloudMetadataPtr cloudMetadata;
    kestrel::Bytes cloudData;
    if (slots == nullptr || slot == nullptr ||
        !slots->GetConflict(slot, SaveGameManager::SLOT_TO_USE, cloudMetadata, cloudData)) {
        if (_cloudUI.button) {
            _cloudUI.button->SetInteractable(false);
        }
        SetLabel(_cloudUI.mainChapterText, _saveInfoSaveCorrupted.GetLocalizedString());
        return;
    }
    try {
        SaveData record;
        if (!record.ReadJsonOver(std::string_view(reinterpret_cast<const char*>(cloudData.data()), cloudData.size()))) {
            VirelLog::Warn("ConflictAlertPopup: the cloud copy is no save record; its side keeps what it showed");
            return;
        }
        UpdateSaveDataUI(_cloudUI, cloudMetadata.get(), record.TeamXP, record.RunShufflerData);
    } catch (const std::exception& error) {
        VirelLog::Warn(std::string("ConflictAlertPopup: the cloud side could not be filled: ") + error.what());
    }
}

std::string ConflictAlertPopup::FormatSaveTime(const kestrel::CloudMetadata* metadata) {
    if (metadata == nullptr) {
        return std::string();
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(metadata->GetDateTime());
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::string();
    }
    char buffer[64];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return std::string(buffer, length);
}

void ConflictAlertPopup::UpdateSaveDataUI(SaveDataUI& ui, const kestrel::CloudMetadata* metadata,
                                          const std::vector<SaveData::CharacterXP>& teamXp,
                                          const RunShufflerSave& position) {
    SetLabel(ui.mainTimestamp, LocalisationUtils::FormatString(_saveInfoTimestamp.GetLocalizedString(),
                                                               {FormatSaveTime(metadata)}));
    int xp = 0;
    for (const SaveData::CharacterXP& entry : teamXp) {
        if (entry.Character == CharacterTypes::Virel) {
            xp = entry.XP;
            break;
        }
    }
    SaveGameManager* saves = Saves();
    const CharacterDefAsset* heroine = saves != nullptr ? saves->GetCharacterDefinition(CharacterTypes::Virel) : nullptr;
    const int level = heroine != nullptr ? heroine->GetLevelFromXP(xp) : 1;
    SetLabel(ui.mainVirelLevel,
             LocalisationUtils::FormatString(_saveInfoVirelLevel.GetLocalizedString(), {std::to_string(level)}));
    SetLabel(ui.mainChapterText,
             LocalisationUtils::FormatString(_saveInfoProgress.GetLocalizedString(),
                                             {std::to_string(position.ChapterIndex), std::to_string(position.LevelIndex + 1)}));
}

void ConflictAlertPopup::TakeLocal() {
    if (_chosen) {
        return;
    }
    if (SaveGameManager* saves = Saves()) {
        saves->TakeLocal();
    }
    GoBack();
}

void ConflictAlertPopup::TakeCloud() {
    if (_chosen || (_cloudUI.button && !_cloudUI.button->interactable())) {
        return;
    }
    if (SaveGameManager* saves = Saves()) {
        saves->TakeRemote();
    }
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->ShowLobbyScreen();
    }
    GoBack();
}

void ConflictAlertPopup::GoBack() {
    _chosen = true;
    _pause.Release();
    for (SaveDataUI* side : {&_localUI, &_cloudUI}) {
        if (side->button) {
            side->button->SetInteractable(false);
        }
    }
    engine::Ref<ConflictAlertPopup> self(this);
    auto close = [self] {
        if (self) {
            self->OnCloseButtonClicked();
        }
    };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(close);
    } else {
        close();
    }
}

} // namespace virel
