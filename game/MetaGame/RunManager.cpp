#include "game/MetaGame/RunManager.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RunManager);

namespace {

const RunShufflerSave* Cursor() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return nullptr;
    }
    const SaveData* record = kestrel::Service<SaveGameManager>::Instance()->saveData();
    return record != nullptr ? &record->RunShufflerData : nullptr;
}

} // namespace

void RunManager::Serialize(engine::Archive& archive) {
    archive.Field("_characterDefinitionList", _characterDefinitionList);
    archive.Field("CurrentMapSceneName", CurrentMapSceneName);
}

int RunManager::CurrentChapterIndex() const {
    const RunShufflerSave* cursor = Cursor();
    return cursor != nullptr ? cursor->ChapterIndex : 0;
}

int RunManager::CurrentLevelIndex() const {
    const RunShufflerSave* cursor = Cursor();
    return cursor != nullptr ? cursor->LevelIndex : 0;
}

int RunManager::CurrentBucketIndex() const {
    const RunShufflerSave* cursor = Cursor();
    return cursor != nullptr ? cursor->BucketIndex : 0;
}

const CharacterDefinitionList* RunManager::CharacterDefinitions() const {
    if (_characterDefinitions == nullptr && !_characterDefinitionList.empty()) {
        _characterDefinitions = CharacterDefinitionList::Load(_characterDefinitionList);
    }
    return _characterDefinitions.get();
}

} // namespace virel
