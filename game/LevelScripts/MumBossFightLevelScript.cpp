#include "game/LevelScripts/MumBossFightLevelScript.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/MidMatchSpawner.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MumBossFightLevelScript);

namespace {

using kestrel::ServiceOrNull;

engine::GameObject* InstantiateUnder(const std::string& templateName, engine::Transform* parent) {
    if (templateName.empty() || parent == nullptr) {
        return nullptr;
    }
    const engine::TemplateAsset* asset = engine::Templates::Find(templateName);
    if (asset == nullptr) {
        VirelLog::Error("Final fight: no effect template '" + templateName + "'");
        return nullptr;
    }
    return engine::Templates::Instantiate(*asset, parent);
}

} // namespace

void MumBossFightLevelScript::Serialize(engine::Archive& archive) {
    BossLevelScript::Serialize(archive);
    archive.Field("_waveNumber", _waveNumber);
    archive.Field("_characterSpawner", _characterSpawner);
    archive.Field("_healingTileSpawner", _healingTileSpawner);
    archive.Field("_crystalSpawner", _crystalSpawner);
    ReadCharacter(archive, "_crystalCharacterType", _crystalCharacterType);
    ReadCharacterList(archive, "_waveCharacterTypes", _waveCharacterTypes);
    archive.Field("_spawnHealTile", _spawnHealTile);
    archive.Field("_tetherFXPrefab", _tetherFXPrefab);
    archive.Field("_barrierFXPrefab", _barrierFXPrefab);
    archive.Field("_FragmentdestroyedFXPrefab", _FragmentdestroyedFXPrefab);
}

CharacterTypes MumBossFightLevelScript::BossCharacter() const {
    const int index = std::clamp(_waveNumber - 1, 0, static_cast<int>(BossCharacterForWave.size()) - 1);
    return BossCharacterForWave[static_cast<std::size_t>(index)];
}

void MumBossFightLevelScript::OnPostSetup() {
    if (_waveNumber > 1) {
        if (BoardManager* board = ServiceOrNull<BoardManager>()) {
            const int previous = std::clamp(_waveNumber - 2, 0, static_cast<int>(BossCharacterForWave.size()) - 1);
            board->LoadTransSceneSnapshot(BossCharacterForWave[static_cast<std::size_t>(previous)], BossCharacter());
        }
    }
    BossLevelScript::OnPostSetup();
}

std::optional<std::vector<BaseLevelScript::PartFactory>> MumBossFightLevelScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return SpawnWaveEnemiesAndHealTile(); }, [this] { return PartA(); },
                                    [this] { return PartB(); }, [this] { return PartC(); }};
}

engine::Routine MumBossFightLevelScript::MatchIntroRoutine() {
    if (_waveNumber <= 1) {
        co_await ShowDialogue(DialogForBossFightKeys::Intro, false);
    }
}

engine::Routine MumBossFightLevelScript::SpawnWaveEnemiesAndHealTile() {
    if (MidMatchSpawner* spawner = FindComponentOn<MidMatchSpawner>(_characterSpawner)) {
        for (CharacterTypes type : _waveCharacterTypes) {
            spawner->SpawnAtVacantPoint(type, Team::Team2);
        }
    }
    if (_spawnHealTile) {
        if (MidMatchSpawner* healing = FindComponentOn<MidMatchSpawner>(_healingTileSpawner)) {
            healing->SpawnHealingTileAtVacantPoint();
        }
    }
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        save->ForceSave();
    }
    co_return;
}

engine::Routine MumBossFightLevelScript::PartA() {
    PawnHandler* crystal = nullptr;
    if (!TryFindCharactersPawn(_crystalCharacterType, crystal)) {
        if (MidMatchSpawner* spawner = FindComponentOn<MidMatchSpawner>(_crystalSpawner)) {
            crystal = spawner->SpawnAtVacantPoint(_crystalCharacterType, Team::Team2);
        }
        co_await WaitForSecondsDisableInput(1.0f);
    }
    _crystalPawnHandler = crystal;
    PawnHandler* boss = CurrentBoss();
    if (crystal != nullptr && boss != nullptr) {
        if (engine::GameObject* tether = InstantiateUnder(_tetherFXPrefab, crystal->transform())) {
            if (TetherVFX* vfx = tether->GetComponent<TetherVFX>()) {
                vfx->Init(boss->transform(), crystal->transform());
            }
        }
    }
    if (boss != nullptr) {
        _fragmenbarrierFXInstance = InstantiateUnder(_barrierFXPrefab, boss->transform());
        boss->IsInvulnerable = true;
    }
    ResetForNewWave();
    if (crystal == nullptr) {
        VirelLog::Error("Final fight wave " + std::to_string(_waveNumber) + " has no crystal; the wave ends at once");
        co_return;
    }
    const std::vector<PawnHandler*> watched(1, crystal);
    co_await WaitForPawnsDead(watched);
}

void MumBossFightLevelScript::HandlePawnEliminated(PawnHandler* deadPawn) {
    if (deadPawn == nullptr || deadPawn != _crystalPawnHandler.get()) {
        return;
    }
    // The crystal is still in the team list while its knock-out is announced: it is not removed twice.
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams == nullptr) {
        return;
    }
    const std::vector<PawnHandler*> opponents = teams->GetTeamList(Team::Team2);
    for (auto it = opponents.rbegin(); it != opponents.rend(); ++it) {
        if (*it != Boss() && *it != deadPawn) {
            StartCoroutine(teams->RemovePawnSilentlyRoutine(*it));
        }
    }
}

engine::Routine MumBossFightLevelScript::PartB() {
    HideHUD(true);
    if (!_crystalPawnHandler) {
        co_return;
    }
    {
        DisabledInputSection section = DisabledInputSection::Begin();
        // Captured by reference: a handle copied into the wait's operand would be released twice.
        const engine::Ref<PawnHandler> crystal = _crystalPawnHandler;
        co_await WaitForCondition([&crystal] { return !crystal || !crystal->gameObject()->activeInHierarchy(); });
        if (PawnHandler* boss = CurrentBoss()) {
            _fragmentDestroyedInstance = InstantiateUnder(_FragmentdestroyedFXPrefab, boss->transform());
        }
        if (_fragmenbarrierFXInstance) {
            engine::Object::Destroy(_fragmenbarrierFXInstance.get());
        }
        if (BoardManager* board = ServiceOrNull<BoardManager>()) {
            co_await BoardManager::WaitForBallToStop(board->DynamicBallInstance());
        }
        co_await WaitForSeconds(0.5f);
        DeselectCharacter();
        co_await WaitForSeconds(0.5f);
    }
}

engine::Routine MumBossFightLevelScript::PartC() {
    co_await ShowDialogue(DialogForBossFightKeys::Middle1, false);
    if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
        audio->SetMatchStage(AudioManager::Stage::AfterFirstMidMatchConvo);
    }
    co_await WaitForCondition([] {
        BoardManager* board = ServiceOrNull<BoardManager>();
        return board == nullptr || !board->MovementOnBoardInProgress();
    });
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->EndTurn(Team::Team1);
    }
}

void MumBossFightLevelScript::EndOfWave() {
    if (BoardManager* board = ServiceOrNull<BoardManager>()) {
        board->SaveTransSceneSnapshot();
    }
    StartCoroutine(PlayerWonOutroRoutine());
}

void MumBossFightLevelScript::AllRoutinesPartsComplete() { EndOfWave(); }
void MumBossFightLevelScript::AllRoutinesPartsCompleteOnLoad() { EndOfWave(); }

engine::Routine MumBossFightLevelScript::PlayerWonOutroRoutine() {
    co_await BossLevelScript::PlayerWonOutroRoutine();
    if (_waveNumber == 3) {
        if (AchievementsManager* achievements = ServiceOrNull<AchievementsManager>()) {
            SaveGameManager* save = ServiceOrNull<SaveGameManager>();
            if (save != nullptr && save->IsNightmareRun()) {
                achievements->ReportAchievement(AchievementId::WinNightmare);
            }
            if (save != nullptr) {
                achievements->ReportTeamCombo(save->Lineup());
            }
        }
    }
    BlinkTransitionToNextScene();
}

} // namespace virel
