#include "game/MetaGame/RemoteConfigService.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RemoteConfigService);

void RemoteConfigService::Serialize(engine::Archive& archive) {
    archive.Field("_challengeDefinitions", _challengeDefinitionsAsset);
}

void RemoteConfigService::Start() {
    if (transform()->parent() == nullptr) {
        engine::DontDestroyOnLoad(gameObject());
    }
    ApplyRemoteSettings();
}

const ChallengeDefinitions* RemoteConfigService::Challenges() const {
    if (_challengeDefinitions == nullptr) {
        _challengeDefinitions = ChallengeDefinitions::Load(
            _challengeDefinitionsAsset.empty() ? ChallengeDefinitions::kDefaultAsset : _challengeDefinitionsAsset);
    }
    return _challengeDefinitions.get();
}

void RemoteConfigService::ApplyRemoteSettings() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return;
    }
    kestrel::Service<SaveGameManager>::Instance()->ReturnWhenReady([this] { AddAbilityAndMemoria(); });
}

void RemoteConfigService::AddAbilityAndMemoria() {
    if (!kestrel::Service<SaveGameManager>::IsValid() || !kestrel::Service<SaveGameManager>::Instance()->IsReady()) {
        return;
    }
    SaveData* record = kestrel::Service<SaveGameManager>::Instance()->saveData();
    for (const ChallengeSet& set : Challenges()->ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            if (challenge->Ability != AbilityTypes::None &&
                std::find(record->UnlockedVirelAbilities.begin(), record->UnlockedVirelAbilities.end(),
                          challenge->Ability) == record->UnlockedVirelAbilities.end()) {
                record->UnlockedVirelAbilities.push_back(challenge->Ability);
            }
            if (challenge->Memoria != MemoriaTypes::None &&
                std::find(record->UnlockedVirelMemoria.begin(), record->UnlockedVirelMemoria.end(),
                          challenge->Memoria) == record->UnlockedVirelMemoria.end()) {
                record->UnlockedVirelMemoria.push_back(challenge->Memoria);
            }
        }
    }
}

std::vector<AbilityTypes> RemoteConfigService::GetRemoteUnlockAbilitiesForCheat() const {
    std::vector<AbilityTypes> abilities;
    for (const ChallengeSet& set : Challenges()->ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            if (challenge->Ability != AbilityTypes::None) {
                abilities.push_back(challenge->Ability);
            }
        }
    }
    return abilities;
}

} // namespace virel
