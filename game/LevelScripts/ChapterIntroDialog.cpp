#include "game/LevelScripts/ChapterIntroDialog.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/MidMatchSpawner.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChapterIntroDialog);

namespace {

using kestrel::ServiceOrNull;

} // namespace

void ChapterIntroDialog::Serialize(engine::Archive& archive) {
    ReadCharacter(archive, "_bossCharacter", _bossCharacter);
    archive.Field("_introDialogKeys", _introDialogKeys);
    archive.Field("_characterSpawner", _characterSpawner);
    archive.Field("_spawnBoss", _spawnBoss);
}

engine::Routine ChapterIntroDialog::MatchIntroRoutine() { return ChapterIntroRoutine(); }

engine::Routine ChapterIntroDialog::ChapterIntroRoutine() {
    if (_spawnBoss) {
        if (MidMatchSpawner* spawner = FindComponentOn<MidMatchSpawner>(_characterSpawner)) {
            _boss = spawner->SpawnAtVacantPoint(_bossCharacter, Team::Team2);
        }
        co_await WaitForSeconds(1.0f);
    }
    if (!_introDialogKeys.empty()) {
        co_await ShowDialogue(GetIntoDialogKey());
    }
    co_await WaitForSeconds(0.5f);
    if (_boss) {
        if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
            audio->PlayPawnRemovedSound(_boss.get());
        }
        if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
            co_await teams->RemovePawnSilentlyRoutine(_boss.get());
        }
        DeselectCharacter();
    }
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->ShowMatchHud();
    }
}

std::string ChapterIntroDialog::GetIntoDialogKey() {
    if (_introDialogKeys.empty()) {
        return std::string();
    }
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    if (save == nullptr) {
        return _introDialogKeys.front();
    }
    int chapter = 0;
    int level = 0;
    if (RunManager* run = ServiceOrNull<RunManager>()) {
        chapter = run->CurrentChapterIndex();
        level = run->CurrentLevelIndex();
    } else if (save->saveData() != nullptr) {
        chapter = save->saveData()->RunShufflerData.ChapterIndex;
        level = save->saveData()->RunShufflerData.LevelIndex;
    }
    const int n = static_cast<int>(_introDialogKeys.size());
    int i = 0;
    SaveData::LevelDialogData record;
    if (save->GetLevelDialogData(chapter, level, record)) {
        // A stored index the game never writes (negative) starts the rotation again.
        i = record.Index < 0 ? 0 : (record.Index + 1) % n;
    }
    save->SetLevelDialogData(chapter, level, i, SaveData::LevelDialogState::None);
    return _introDialogKeys[static_cast<std::size_t>(i)];
}

engine::Routine ChapterIntroDialog::ShowDialogue(std::string dialogKey) {
    if (std::optional<engine::Coroutine> running = ShowDialogue(GetDialogFromLocalisation(dialogKey))) {
        co_await *running;
    }
}

} // namespace virel
