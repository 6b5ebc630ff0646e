/*
 * Runs a boss fight in two or three waves, with a conversation between each pair of waves. Every
 * wave but the last waits for its boss to fall, then blinks and spawns the next wave with a new
 * boss pawn; the last one hands the boss's death over to the confession. The shape settings decide
 * the number of waves, the pauses and when victory is allowed. SpawnWave stores each new boss
 * through SetBoss, so that later parts wait for the right pawn.
 */
#include "game/LevelScripts/BossWaveFight.h"

#include "engine/core/Archive.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/MidMatchSpawner.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

namespace {

using kestrel::ServiceOrNull;

void SetMusicStage(int stage) {
    if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
        audio->SetMatchStage(static_cast<AudioManager::Stage>(stage));
    }
}

} // namespace

// The spawner field names come from the caller, while the other fields have fixed names. Wave 3
// fields are touched only when the shape has three waves, so the shape must be set before this
// runs.
void BossWaveFight::SerializeWaves(engine::Archive& archive, const char* wave2Spawner, const char* wave3Spawner,
                                   const char* wave2HealingSpawner, const char* wave3HealingSpawner,
                                   bool nightmareLists) {
    BossLevelScript::Serialize(archive);
    ReadCharacter(archive, "_bossCharacterType", _bossCharacterType);
    ReadCharacter(archive, "_recruitCharacterType", _recruitCharacterType);
    archive.Field("_wave1Objects", _wave1Objects);
    archive.Field("_wave2Objects", _wave2Objects);
    archive.Field(wave2Spawner, _wave2.characterSpawner);
    archive.Field(wave2HealingSpawner, _wave2.healingTileSpawner);
    ReadCharacterList(archive, "_opponentsWave2", _wave2.opponents);
    if (nightmareLists) {
        ReadCharacterList(archive, "_nightmareWave2", _wave2.nightmareOpponents);
    }
    if (_shape.waves < 3) {
        return;
    }
    // Both waves may name the same field. Reading then fills both from it, but writing skips the
    // second so that the key is not written twice. The std::string makes this a comparison of
    // text, not of pointers.
    if (!archive.IsWriting() || std::string(wave3Spawner) != wave2Spawner) {
        archive.Field(wave3Spawner, _wave3.characterSpawner);
    }
    if (!archive.IsWriting() || std::string(wave3HealingSpawner) != wave2HealingSpawner) {
        archive.Field(wave3HealingSpawner, _wave3.healingTileSpawner);
    }
    ReadCharacterList(archive, "_opponentsWave3", _wave3.opponents);
    if (nightmareLists) {
        ReadCharacterList(archive, "_nightmareWave3", _wave3.nightmareOpponents);
    }
}

std::optional<std::vector<BaseLevelScript::PartFactory>> BossWaveFight::GetRoutineParts() {
    // Two waves need one knock-out, one conversation and the last wave; three waves add another
    // knock-out and conversation in between.
    if (_shape.waves < 3) {
        return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return Conversation1(); },
                                        [this] { return LastWave(2); }};
    }
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return Conversation1(); },
                                    [this] { return PartB(); }, [this] { return Conversation2(); },
                                    [this] { return PartC(); }};
}

engine::Routine BossWaveFight::MatchIntroRoutine() { return PlayKey(DialogForBossFightKeys::Intro); }

engine::Routine BossWaveFight::PartA() { return KnockOutAndNextWave(2); }

engine::Routine BossWaveFight::Conversation1() {
    return Talk(DialogForBossFightKeys::Middle1, _shape.conversation1Wait, _shape.conversation1InputOff);
}

engine::Routine BossWaveFight::PartB() {
    SetMusicStage(static_cast<int>(AudioManager::Stage::AfterFirstMidMatchConvo));
    return KnockOutAndNextWave(3);
}

engine::Routine BossWaveFight::Conversation2() {
    return Talk(DialogForBossFightKeys::Middle2, _shape.conversation2Wait, _shape.conversation2InputOff);
}

engine::Routine BossWaveFight::PartC() { return LastWave(static_cast<int>(AudioManager::Stage::AfterSecondMidMatchConvo)); }

engine::Routine BossWaveFight::KnockOutAndNextWave(int nextWave) {
    // The boss is fixed before the first wait, so the death and clean-up waits both concern the
    // pawn of the wave that is ending.
    const engine::Ref<PawnHandler> boss(CurrentBoss());
    co_await WaitForPawnsDead(std::vector<PawnHandler*>(1, boss.get()));
    // The match may have ended during the wait, for instance by a defeat; no new wave may then
    // appear. The same test follows the clean-up.
    if (IsMatchOver()) {
        co_return;
    }
    if (_shape.hideHudAtKnockOut) {
        HideHUD(true);
    }
    {
        // The inner block ends the input section before the blink starts.
        DisabledInputSection section = DisabledInputSection::Begin();
        co_await WaitForPawnsCleanup(std::vector<PawnHandler*>(1, boss.get()));
        // The first-knock-out setting counts only on the way to wave 2; with that setting alone,
        // the step to wave 3 does not wait for the ball.
        const bool ballWait = _shape.ballWaitAtEveryKnockOut || (_shape.ballWaitAtFirstKnockOut && nextWave == 2);
        if (ballWait && kestrel::Service<BoardManager>::IsValid()) {
            co_await BoardManager::WaitForBallToStop(kestrel::Service<BoardManager>::Instance()->DynamicBallInstance());
        }
        co_await WaitForSeconds(0.5f);
        DeselectCharacter();
        co_await WaitForSeconds(0.5f);
    }
    if (IsMatchOver()) {
        co_return;
    }
    const WaveSpawn* wave = nextWave == 2 ? &_wave2 : &_wave3;
    std::vector<engine::Ref<engine::GameObject>> hide;
    std::vector<engine::Ref<engine::GameObject>> reveal;
    // Only the step to wave 2 swaps scene objects; the blink to wave 3 gets two empty lists.
    if (nextWave == 2) {
        hide = FindObjects(_wave1Objects);
        reveal = FindObjects(_wave2Objects);
    }
    co_await BlinkTransition(std::move(hide), std::move(reveal), [this, wave] { SpawnWave(*wave); });
}

void BossWaveFight::SpawnWave(const WaveSpawn& wave) {
    ResetForNewWave();
    MidMatchSpawner* spawner = FindComponentOn<MidMatchSpawner>(wave.characterSpawner);
    if (spawner != nullptr) {
        // Storing the new pawn makes CurrentBoss and the knock-out handler follow this wave's
        // boss. It is spawned before its companions, while the most points are vacant.
        SetBoss(spawner->SpawnAtVacantPoint(BossCharacter(), Team::Team2));
        SaveGameManager* save = ServiceOrNull<SaveGameManager>();
        // A nightmare run without a nightmare list falls back to the normal opponents, so the boss
        // does not lose its companions.
        const bool nightmare = save != nullptr && save->IsNightmareRun() && !wave.nightmareOpponents.empty();
        for (CharacterTypes companion : nightmare ? wave.nightmareOpponents : wave.opponents) {
            spawner->SpawnAtVacantPoint(companion, Team::Team2);
        }
    }
    if (MidMatchSpawner* healing = FindComponentOn<MidMatchSpawner>(wave.healingTileSpawner)) {
        healing->SpawnHealingTileAtVacantPoint();
    }
}

engine::Routine BossWaveFight::Talk(DialogForBossFightKeys key, float wait, bool inputOff) {
    // With a wait of zero the input setting has no effect, and the dialogue starts at once.
    if (wait > 0.0f) {
        if (inputOff) {
            co_await WaitForSecondsDisableInput(wait);
        } else {
            co_await WaitForSeconds(wait);
        }
    }
    co_await PlayKey(key);
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->ShowMatchHud();
    }
}

engine::Routine BossWaveFight::LastWave(int musicStage) {
    if (_shape.allowVictoryInLastWave) {
        if (MatchManager* match = ServiceOrNull<MatchManager>()) {
            match->SetDisallowPlayerVictory(false);
        }
    }
    SetMusicStage(musicStage);
    PawnHandler* boss = CurrentBoss();
    // The confession must be registered before the wait below, since it has to be in place when
    // the boss falls.
    if (TeamManager* teams = ServiceOrNull<TeamManager>(); teams != nullptr && boss != nullptr) {
        teams->RegisterCustomDeathRoutineForPawn(boss, [this] { return ConfessionRoutine(); });
    }
    co_await WaitForPawnsDead(std::vector<PawnHandler*>(1, boss));
    HideHUD(true);
}

} // namespace virel
