#include "game/LevelScripts/ChallengeModeWavesLevelScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/MidMatchSpawner.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeModeWavesLevelScript);

namespace {

std::vector<PawnHandler*> Team2List() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team2)
                                                    : std::vector<PawnHandler*>{};
}

void SetMusicStage(AudioManager::Stage stage) {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->SetMatchStage(stage);
    }
}

} // namespace

void ChallengeModeWavesLevelScript::Serialize(engine::Archive& archive) {
    archive.Field("_characterSpawner_Wave2", _characterSpawner_Wave2);
    archive.Field("_characterSpawner_Wave3", _characterSpawner_Wave3);
    archive.Field("_healingTileSpawner", _healingTileSpawner);
    archive.Field("_wave1Objects", _wave1Objects);
    archive.Field("_wave2Objects", _wave2Objects);
    ReadCharacterList(archive, "_opponentsWave2", _opponentsWave2);
    ReadCharacterList(archive, "_opponentsWave3", _opponentsWave3);
}

std::optional<std::vector<BaseLevelScript::PartFactory>> ChallengeModeWavesLevelScript::GetRoutineParts() {
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->SetDisallowPlayerVictory(true);
    }
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); },
                                    [this] { return PartC(); }};
}

engine::Routine ChallengeModeWavesLevelScript::PartA() {
    co_await WaitForAllPawnsDead(Team2List());
    co_await WaveChange(2);
}

engine::Routine ChallengeModeWavesLevelScript::PartB() {
    SetMusicStage(AudioManager::Stage::AfterFirstMidMatchConvo);
    co_await WaitForAllPawnsDead(Team2List());
    co_await WaveChange(3);
}

engine::Routine ChallengeModeWavesLevelScript::PartC() {
    SetMusicStage(AudioManager::Stage::AfterSecondMidMatchConvo);
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->SetDisallowPlayerVictory(false);
    }
    co_await WaitForAllPawnsDead(Team2List());
}

engine::Routine ChallengeModeWavesLevelScript::WaveChange(int nextWave) {
    if (IsMatchOver()) {
        co_return;
    }
    {
        DisabledInputSection section = DisabledInputSection::Begin();
        co_await WaitForAllPawnsDead(Team2List());
        co_await WaitForSeconds(0.5f);
        DeselectCharacter();
        co_await WaitForSeconds(0.5f);
    }
    if (IsMatchOver()) {
        co_return;
    }
    MidMatchSpawner* spawner =
        FindComponentOn<MidMatchSpawner>(nextWave == 2 ? _characterSpawner_Wave2 : _characterSpawner_Wave3);
    MidMatchSpawner* healing = FindComponentOn<MidMatchSpawner>(_healingTileSpawner);
    std::vector<CharacterTypes> opponents;
    std::vector<engine::Ref<engine::GameObject>> hide;
    std::vector<engine::Ref<engine::GameObject>> reveal;
    if (nextWave == 2) {
        opponents = _opponentsWave2;
        hide = FindObjects(_wave1Objects);
        reveal = FindObjects(_wave2Objects);
    } else {
        opponents = _opponentsWave3;
    }
    std::function<void()> eyesClosed = [this, spawner, healing, opponents] {
        ResetForNewWave();
        if (spawner != nullptr) {
            for (CharacterTypes character : opponents) {
                spawner->SpawnAtVacantPoint(character, Team::Team2);
            }
        }
        if (healing != nullptr) {
            healing->SpawnHealingTileAtVacantPoint();
        }
    };
    engine::Routine blink = BlinkTransition(std::move(hide), std::move(reveal), std::move(eyesClosed));
    co_await std::move(blink);
    HideHUD(false);
}

} // namespace virel
