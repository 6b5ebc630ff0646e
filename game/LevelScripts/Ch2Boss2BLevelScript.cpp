#include "game/LevelScripts/Ch2Boss2BLevelScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/LevelScripts/MidMatchSpawner.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(Ch2Boss2BLevelScript);

namespace {

void ReadCharacter(engine::Archive& archive, const char* name, CharacterTypes& out) {
    std::string text = archive.IsWriting() ? ToString(out) : std::string();
    if (archive.IsWriting()) {
        archive.Field(name, text);
        return;
    }
    const engine::Json* in = archive.input();
    if (in == nullptr || !in->contains(name)) {
        return;
    }
    archive.Field(name, text);
    const std::optional<CharacterTypes> type = ParseCharacterType(text);
    if (!type || *type == CharacterTypes::None) {
        engine::Debug::LogError(archive.context() + ": field '" + name + "' names no character; the default is kept");
        return;
    }
    out = *type;
}

} // namespace

void Ch2Boss2BLevelScript::Serialize(engine::Archive& archive) {
    ReadCharacter(archive, "_bossCharacter", _bossCharacter);
    archive.Field("_fragmentsSpawnAtBossHP", _fragmentsSpawnAtBossHP);
    ReadCharacter(archive, "_fragmentCharacter", _fragmentCharacter);
    archive.Field("_fragmentSpawner", _fragmentSpawner);
    archive.Field("_tetherFXPrefab", _tetherFXPrefab);
}

std::optional<std::vector<BaseLevelScript::PartFactory>> Ch2Boss2BLevelScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }};
}

engine::Routine Ch2Boss2BLevelScript::PartA() {
    PawnHandler* boss = FindCharactersPawn(_bossCharacter);
    if (boss == nullptr) {
        co_return;
    }
    engine::Ref<PawnHandler> watchedBoss(boss);
    co_await WaitForPawnAtHP(boss, _fragmentsSpawnAtBossHP);
    if (IsMatchOver() || !watchedBoss) {
        co_return;
    }
    if (kestrel::Service<BoardManager>::IsValid()) {
        BoardManager* board = kestrel::Service<BoardManager>::Instance();
        co_await BoardManager::WaitForBallToStop(board->DynamicBallInstance());
    }
    if (IsMatchOver() || !watchedBoss) {
        co_return;
    }
    std::vector<PawnHandler*> fragments;
    if (MidMatchSpawner* spawner = FindComponentOn<MidMatchSpawner>(_fragmentSpawner)) {
        fragments = spawner->SpawnAtVacantPoints(_fragmentCharacter, 2, Team::Team2);
    }
    for (PawnHandler* fragment : fragments) {
        if (_tetherFXPrefab.empty()) {
            continue;
        }
        const engine::TemplateAsset* asset = engine::Templates::Find(_tetherFXPrefab);
        engine::GameObject* tether = asset ? engine::Templates::Instantiate(*asset, fragment->transform()) : nullptr;
        if (TetherVFX* vfx = tether ? tether->GetComponent<TetherVFX>() : nullptr) {
            vfx->Init(watchedBoss->transform(), fragment->transform());
        }
    }
    co_await WaitForPawnsDead(fragments);
    co_await WaitForVictory();
}

} // namespace virel
