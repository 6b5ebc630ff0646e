#include "game/Audio/AudioManager.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioEmitter.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/localization/LocalizationSettings.h"
#include "game/Audio/AudioOneShot.h"
#include "game/Controllers/CameraHandlers/CameraRotationAudio.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallPassMadeFX.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/AudioSwitch.h"
#include "game/Core/BoardLoading/Biome.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AudioManager);

namespace {

constexpr float kPredictedHitInterval = 0.2f;

using kestrel::ServiceOrNull;

} // namespace

void AudioManager::Serialize(engine::Archive& archive) {
#define AUDIO_FIELD(name) archive.Field(#name, name)
    AUDIO_FIELD(_uiMenuButton);
    AUDIO_FIELD(_showAbility);
    AUDIO_FIELD(_closeAbility);
    AUDIO_FIELD(_showMatchProfile);
    AUDIO_FIELD(_closeMatchProfile);
    AUDIO_FIELD(_closeMatchProfileNotInMatch);
    AUDIO_FIELD(_showAbilityReceiveUI);
    AUDIO_FIELD(_abilityPicked);
    AUDIO_FIELD(_highlightButton);
    AUDIO_FIELD(_throwCancelHighlighted);
    AUDIO_FIELD(_throwCancelled);
    AUDIO_FIELD(_challengeWonEffect);
    AUDIO_FIELD(_pauseEffect);
    AUDIO_FIELD(_unpauseEffect);
    AUDIO_FIELD(_nextOptionToggle);
    AUDIO_FIELD(_previousOptionToggle);
    AUDIO_FIELD(_toggleSwitch);
    AUDIO_FIELD(_menuBack);
    AUDIO_FIELD(_dialogEnterLeft);
    AUDIO_FIELD(_dialogNewLineLeft);
    AUDIO_FIELD(_dialogExitLeft);
    AUDIO_FIELD(_dialogEnterRight);
    AUDIO_FIELD(_dialogNewLineRight);
    AUDIO_FIELD(_dialogExitRight);
    AUDIO_FIELD(_dialogLevelUp);
    AUDIO_FIELD(_newDialog);
    AUDIO_FIELD(_team1Start);
    AUDIO_FIELD(_team2Start);
    AUDIO_FIELD(_playerSelected);
    AUDIO_FIELD(_opponentSelected);
    AUDIO_FIELD(_playerMoveClick);
    AUDIO_FIELD(_enemyClick);
    AUDIO_FIELD(_endTurn);
    AUDIO_FIELD(_undo);
    AUDIO_FIELD(_ballPickup);
    AUDIO_FIELD(_ballThrown);
    AUDIO_FIELD(_ballThrownCritical);
    AUDIO_FIELD(_ballAimStart);
    AUDIO_FIELD(_ballAimStop);
    AUDIO_FIELD(_ballCatch);
    AUDIO_FIELD(_ballBounce);
    AUDIO_FIELD(_ballBounceInvisibleWall);
    AUDIO_FIELD(_criticalWindowGrowStarted);
    AUDIO_FIELD(_criticalWindowStopped);
    AUDIO_FIELD(_ballImpactRTPC);
    AUDIO_FIELD(_ballVelocityRTPC);
    AUDIO_FIELD(_aimPowerRTPC);
    AUDIO_FIELD(_bounceRetriggerTime);
    AUDIO_FIELD(_ballBounceScaler);
    AUDIO_FIELD(_predictedHit);
    AUDIO_FIELD(_predictedCatch);
    AUDIO_FIELD(_onBallMovementStarted);
    AUDIO_FIELD(_onBallMovementStopped);
    AUDIO_FIELD(_ballBounceCount);
    AUDIO_FIELD(_ballHitCount);
    AUDIO_FIELD(_ballTravelDistance);
    AUDIO_FIELD(_ballBouncedFromPawnWithNoDamage);
    AUDIO_FIELD(_floorSwitch);
    AUDIO_FIELD(_allyDamagedByBall);
    AUDIO_FIELD(_enemyDamagedByBall);
    AUDIO_FIELD(_allyKO);
    AUDIO_FIELD(_enemyKO);
    AUDIO_FIELD(_pawnRemoved);
    AUDIO_FIELD(_damageValue);
    AUDIO_FIELD(_bossAuraStart);
    AUDIO_FIELD(_bossAuraStop);
    AUDIO_FIELD(_bossTransition);
    AUDIO_FIELD(_crystalVirelMergeStart);
    AUDIO_FIELD(_crystalVirelMerge);
    AUDIO_FIELD(_virelInquisitiveSound);
    AUDIO_FIELD(_board_Rotate_Start);
    AUDIO_FIELD(_board_Rotate_Stop);
    AUDIO_FIELD(_board_Rotate_Speed);
    archive.Field("_boardObject", _boardObjectName);
    AUDIO_FIELD(_board_Rotate_Speed_Scaler);
    AUDIO_FIELD(_match_Won);
    AUDIO_FIELD(_match_Lost);
    AUDIO_FIELD(_introStage);
    AUDIO_FIELD(_matchStage);
    AUDIO_FIELD(_afterFirstMidMatchConvo);
    AUDIO_FIELD(_afterSecondMidMatchConvo);
    AUDIO_FIELD(_playerInDanger);
    AUDIO_FIELD(_playerNotInDanger);
    AUDIO_FIELD(_biomeStateName);
    AUDIO_FIELD(_mainVolume);
    AUDIO_FIELD(_sfxVolume);
    AUDIO_FIELD(_dialogueVolume);
    AUDIO_FIELD(_musicVolume);
    AUDIO_FIELD(_rightToLeftLanguage);
    AUDIO_FIELD(_abilityAimStart);
    AUDIO_FIELD(_abilityAimStop);
    AUDIO_FIELD(_abilityAimAngle);
    AUDIO_FIELD(_trapCageTargetHighlighted);
    AUDIO_FIELD(_grapplingHookTargetHighlighted);
    AUDIO_FIELD(_ballFishingTargetHighlighted);
    AUDIO_FIELD(_switcharooTargetHighlighted);
    AUDIO_FIELD(_lassoTargetHighlighted);
    AUDIO_FIELD(_HPSwapTargetHighlighted);
    AUDIO_FIELD(_slowmoStartPotentialKO);
    AUDIO_FIELD(_slowmoStartNormal);
    AUDIO_FIELD(_slowmoStop);
    AUDIO_FIELD(_gamepadMenuCursorMove);
    AUDIO_FIELD(_gamepadMatchMoveStart);
    AUDIO_FIELD(_gamepadMatchMoveTileSelect);
    AUDIO_FIELD(_gamepadNonusableButtonPress);
#undef AUDIO_FIELD
}

// ---- Life --------------------------------------------------------------------------------------

void AudioManager::Start() {
    Subscribe();
    ApplyLocale(engine::LocalizationSettings::SelectedLocale().rightToLeft);
    ApplyBiome();
    LoadAudioSettings();
    StartCoroutine(ReadinessRoutine());
}

void AudioManager::OnDestroy() {
    Unsubscribe();
    kestrel::Service<AudioManager>::OnDestroy();
}

void AudioManager::Subscribe() {
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    DynamicBallHandler::OnBallMovementStarted.Add(this, [this](DynamicBallHandler* b) { HandleBallMovementStarted(b); });
    DynamicBallHandler::OnBallMovementStopped.Add(this, [this](DynamicBallHandler* b) { HandleBallMovementStopped(b); });
    DynamicBallHandler::OnBallVelocity.Add(this, [this](float value, DynamicBallHandler* ball) {
        _ballVelocityRTPC.SetValue(ball != nullptr ? ball->gameObject() : gameObject(), value);
    });
    DynamicBallHandler::OnBallBounce.Add(this, [this](int count) { _ballBounceCount.SetGlobalValue(static_cast<float>(count)); });
    DynamicBallHandler::OnBallDistanceUpdated.Add(this, [this](float distance) { _ballTravelDistance.SetGlobalValue(distance); });
    DynamicBallHandler::OnBallHit.Add(this, [this](int count, IBallHitDamgeFX* fx, DynamicBallHandler* ball, PawnHandler* thrower) {
        HandleBallHit(count, fx, ball, thrower);
    });
    DynamicBallHandler::OnBouncedFromPawnWithNoDamage.Add(this, [this](DynamicBallHandler* ball) {
        _ballBouncedFromPawnWithNoDamage.Post(ball != nullptr ? ball->gameObject() : gameObject());
    });
    DynamicBallHandler::OnBouncedFromEnvironment.Add(
        this, [this](glm::vec3 impulse, glm::vec3 point, engine::GameObject* hit, bool invisibleWall) {
            OnBouncedFromEnvironment(impulse, point, hit, invisibleWall);
        });
    AbilityEvents::AbilityAimStarted.Add(this, [this] { _abilityAimStart.Post(gameObject()); });
    AbilityEvents::AbilityAimStopped.Add(this, [this] { _abilityAimStop.Post(gameObject()); });
    AbilityEvents::AbilityAimAngleUpdated.Add(this, [this](float degrees) { _abilityAimAngle.SetValue(gameObject(), degrees); });
    AbilityEvents::TrapCageTargetChanged.Add(this, [this](TilePos) { _trapCageTargetHighlighted.Post(gameObject()); });
    AbilityEvents::GrapplingHookTargetChanged.Add(this, [this](TilePos) { _grapplingHookTargetHighlighted.Post(gameObject()); });
    AbilityEvents::BallFishingTargetChanged.Add(this, [this](TilePos) { _ballFishingTargetHighlighted.Post(gameObject()); });
    AbilityEvents::SwitcharooTargetChanged.Add(this, [this](TilePos) { _switcharooTargetHighlighted.Post(gameObject()); });
    AbilityEvents::LassoTargetChanged.Add(this, [this](TilePos) { _lassoTargetHighlighted.Post(gameObject()); });
    AbilityEvents::HPSwapTargetChanged.Add(this, [this](TilePos) { _HPSwapTargetHighlighted.Post(gameObject()); });
    GameSpeedManager::OnSlowmoStart.Add(this, [this](bool potentialKO) {
        (potentialKO ? _slowmoStartPotentialKO : _slowmoStartNormal).Post(gameObject());
    });
    GameSpeedManager::OnSlowmoStop.Add(this, [this] { _slowmoStop.Post(gameObject()); });
    MatchManager::OnMatchIntroStarted.Add(this, [this] { _introStage.Post(gameObject()); });
    MatchManager::OnMatchStarted.Add(this, [this](bool) { _matchStage.Post(gameObject()); });

    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        _match = match;
        match->OnTeamTurnStarted.Add(this, [this](Team, bool, bool) { DangerCheck(); });
    }
    if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        _teams = teams;
        teams->OnBeginPawnEliminationVFX.Add(this, [this](PawnHandler* pawn) { HandlePawnElimination(pawn); });
    }
    if (BoardManager* board = ServiceOrNull<BoardManager>()) {
        _board = board;
        board->OnPawnSelected.Add(this, [this](PawnHandler* pawn) { HandlePawnSelected(pawn); });
        board->OnPawnMoveStarted.Add(this, [this](PawnHandler* pawn) { HandlePawnMoveStarted(pawn); });
        board->OnAimStarted.Add(this, [this](PawnHandler* pawn) { HandleAimStarted(pawn); });
        board->OnAimEnded.Add(this, [this](PawnHandler* pawn) { HandleAimEnded(pawn); });
        board->OnPawnPickedUpBallFromFloor.Add(this, [this](PawnHandler* pawn) { HandleBallPickedUp(pawn); });
        board->OnPawnThrowBall.Add(this, [this](PawnHandler* pawn, const ThrowAimData& aim, IBallThrowFX* fx) {
            HandlePawnThrowBall(pawn, aim, fx);
        });
        board->OnPawnDamagedByBall.Add(this, [this](PawnHandler* pawn, int damage) { HandlePawnDamagedByBall(pawn, damage); });
        board->OnUndo.Add(this, [this] { _undo.Post(gameObject()); });
    }
    BoardManager::OnPredictedThrowHitType.Add(this, [this](ThrowDecalType type) { OnPredictedThrowHitType(type); });
    DynamicBallHandler::OnPassMade.Add(this, [this](IBallPassMadeFX* fx, PawnHandler* receiver) { HandlePassMade(fx, receiver); });
    CameraRotationAudio::OnCameraMovementStarted.Add(this, [this] { CameraMovementStarted(); });
    CameraRotationAudio::OnCameraRotationSpeed.Add(this, [this](float delta) { CameraRotationSpeed(delta); });
    CameraRotationAudio::OnCameraMovementStopped.Add(this, [this] { CameraMovementStopped(); });
    engine::LocalizationSettings::SelectedLocaleChanged().Add(this, [this](const engine::Locale& locale) {
        ApplyLocale(locale.rightToLeft);
    });
}

void AudioManager::Unsubscribe() {
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    DynamicBallHandler::OnBallMovementStarted.RemoveAll(this);
    DynamicBallHandler::OnBallMovementStopped.RemoveAll(this);
    DynamicBallHandler::OnBallVelocity.RemoveAll(this);
    DynamicBallHandler::OnBallBounce.RemoveAll(this);
    DynamicBallHandler::OnBallDistanceUpdated.RemoveAll(this);
    DynamicBallHandler::OnBallHit.RemoveAll(this);
    DynamicBallHandler::OnBouncedFromPawnWithNoDamage.RemoveAll(this);
    DynamicBallHandler::OnBouncedFromEnvironment.RemoveAll(this);
    AbilityEvents::AbilityAimStarted.RemoveAll(this);
    AbilityEvents::AbilityAimStopped.RemoveAll(this);
    AbilityEvents::AbilityAimAngleUpdated.RemoveAll(this);
    AbilityEvents::TrapCageTargetChanged.RemoveAll(this);
    AbilityEvents::GrapplingHookTargetChanged.RemoveAll(this);
    AbilityEvents::BallFishingTargetChanged.RemoveAll(this);
    AbilityEvents::SwitcharooTargetChanged.RemoveAll(this);
    AbilityEvents::LassoTargetChanged.RemoveAll(this);
    AbilityEvents::HPSwapTargetChanged.RemoveAll(this);
    GameSpeedManager::OnSlowmoStart.RemoveAll(this);
    GameSpeedManager::OnSlowmoStop.RemoveAll(this);
    MatchManager::OnMatchIntroStarted.RemoveAll(this);
    MatchManager::OnMatchStarted.RemoveAll(this);
    if (MatchManager* match = _match.get()) {
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    if (TeamManager* teams = _teams.get()) {
        teams->OnBeginPawnEliminationVFX.RemoveAll(this);
    }
    if (BoardManager* board = _board.get()) {
        board->OnPawnSelected.RemoveAll(this);
        board->OnPawnMoveStarted.RemoveAll(this);
        board->OnAimStarted.RemoveAll(this);
        board->OnAimEnded.RemoveAll(this);
        board->OnPawnPickedUpBallFromFloor.RemoveAll(this);
        board->OnPawnThrowBall.RemoveAll(this);
        board->OnPawnDamagedByBall.RemoveAll(this);
        board->OnUndo.RemoveAll(this);
    }
    BoardManager::OnPredictedThrowHitType.RemoveAll(this);
    DynamicBallHandler::OnPassMade.RemoveAll(this);
    CameraRotationAudio::OnCameraMovementStarted.RemoveAll(this);
    CameraRotationAudio::OnCameraRotationSpeed.RemoveAll(this);
    CameraRotationAudio::OnCameraMovementStopped.RemoveAll(this);
    engine::LocalizationSettings::SelectedLocaleChanged().RemoveAll(this);
}

void AudioManager::ApplyLocale(bool rightToLeft) { _rightToLeftLanguage.SetGlobalValue(rightToLeft ? 1.0f : 0.0f); }

void AudioManager::ApplyBiome() {
    if (Biome* biome = Biome::Current(); biome != nullptr && !_biomeStateName.empty()) {
        SetState(_biomeStateName, ToString(biome->Type));
    }
}

void AudioManager::LoadAudioSettings() {
    MuteAll(SettingsPref::Mute());
    SetMasterVolume(SettingsPref::MainVolume());
    SetMusicVolume(SettingsPref::MusicVolume());
    SetSfxVolume(SettingsPref::SfxVolume());
    SetDialogueVolume(SettingsPref::DialogueVolume());
}

engine::Routine AudioManager::ReadinessRoutine() {
    co_await engine::NextFrame{};
    while (true) {
        AudioManager* ready = ServiceOrNull<AudioManager>();
        if (engine::Audio::IsInitialized() || (ready != nullptr && ready->_soundBankLoaded)) {
            break;
        }
        co_await engine::NextFrame{};
    }
    _soundBankLoaded = true;
    // A callback may ask for another: take the list first.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(_readyCallbacks);
    for (std::function<void()>& callback : callbacks) {
        callback();
    }
}

void AudioManager::ReturnWhenReady(std::function<void()> callback) {
    if (!callback) {
        return;
    }
    AudioManager* manager = ServiceOrNull<AudioManager>();
    if (manager != nullptr && manager->_soundBankLoaded) {
        callback();
        return;
    }
    _readyCallbacks.push_back(std::move(callback));
}

engine::GameObject* AudioManager::PawnEmitter(PawnHandler* pawn) {
    if (pawn != nullptr && engine::IsAlive(pawn)) {
        if (engine::AudioEmitter* emitter = pawn->SoundEmitter()) {
            return emitter->gameObject();
        }
    }
    return gameObject();
}

// ---- Operations ----------------------------------------------------------------------------------

void AudioManager::PlaySpecificEvent(const engine::AudioEvent& audioEvent, engine::GameObject* object) {
    audioEvent.Post(object != nullptr ? object : gameObject());
}

void AudioManager::PlaySpecificEventRTPC(const engine::AudioParameter& parameter, float value,
                                         engine::GameObject* object) {
    parameter.SetValue(object, value);
}

engine::PlayingId AudioManager::PostEvent(std::string_view eventName, engine::GameObject* object) {
    return engine::Audio::PostEvent(eventName, object != nullptr ? object : gameObject());
}

engine::PlayingId AudioManager::PostEvent(std::uint32_t eventId, engine::GameObject* object) {
    return engine::Audio::PostEvent(eventId, object);
}

void AudioManager::SetState(std::string_view group, std::string_view state) { engine::Audio::SetState(group, state); }

void AudioManager::SetSwitch(const engine::AudioSwitch& audioSwitch, engine::GameObject* object) {
    audioSwitch.SetValue(object != nullptr ? object : gameObject());
}

void AudioManager::SetSwitch(std::string_view group, std::string_view state, engine::GameObject* object) {
    engine::Audio::SetSwitch(group, state, object != nullptr ? object : gameObject());
}

void AudioManager::StopAll() { engine::Audio::StopAll(); }

void AudioManager::MuteAll(bool mute) { SetState("Mute", mute ? "True" : "False"); }

void AudioManager::SetMasterVolume(float value) { _mainVolume.SetGlobalValue(value * 100.0f); }
void AudioManager::SetMusicVolume(float value) { _musicVolume.SetGlobalValue(value * 100.0f); }
void AudioManager::SetSfxVolume(float value) { _sfxVolume.SetGlobalValue(value * 100.0f); }
void AudioManager::SetDialogueVolume(float value) { _dialogueVolume.SetGlobalValue(value * 100.0f); }

void AudioManager::SetMatchStage(Stage stage) {
    switch (stage) {
    case Stage::Intro:
        _introStage.Post(gameObject());
        break;
    case Stage::Match:
        _matchStage.Post(gameObject());
        break;
    case Stage::AfterFirstMidMatchConvo:
        _afterFirstMidMatchConvo.Post(gameObject());
        break;
    case Stage::AfterSecondMidMatchConvo:
        _afterSecondMidMatchConvo.Post(gameObject());
        break;
    }
}

void AudioManager::PlayTurnStartedAudio(Team team) { (team == Team::Team1 ? _team1Start : _team2Start).Post(gameObject()); }
void AudioManager::PlayEndTurnSound() { _endTurn.Post(gameObject()); }
void AudioManager::PlayPauseEvent() { _pauseEffect.Post(gameObject()); }
void AudioManager::PlayUnpauseEffect() { _unpauseEffect.Post(gameObject()); }
void AudioManager::PlayButtonSound() { _uiMenuButton.Post(gameObject()); }
void AudioManager::PlayButtonHighlightSound() { _highlightButton.Post(gameObject()); }
void AudioManager::PlayMenuBack() { _menuBack.Post(gameObject()); }
void AudioManager::PlayPreviousOptionToggle() { _previousOptionToggle.Post(gameObject()); }
void AudioManager::PlayNextOptionToggle() { _nextOptionToggle.Post(gameObject()); }

void AudioManager::PlayDialogEnterSound(bool leftSide) {
    (leftSide ? _dialogEnterLeft : _dialogEnterRight).Post(gameObject());
}
void AudioManager::PlayDialogNewLineSound(bool leftSide) {
    (leftSide ? _dialogNewLineLeft : _dialogNewLineRight).Post(gameObject());
}
void AudioManager::PlayDialogExitSound(bool leftSide) {
    (leftSide ? _dialogExitLeft : _dialogExitRight).Post(gameObject());
}

void AudioManager::SetDialogKey(std::string_view dialogKey, engine::GameObject* object) {
    _newDialog.Post(gameObject());
    engine::Audio::PostEvent(dialogKey, object != nullptr ? object : gameObject());
}

void AudioManager::PlayDialogLevelUpSound() { _dialogLevelUp.Post(gameObject()); }
void AudioManager::PlayShowAbilityUI() { _showAbility.Post(gameObject()); }
void AudioManager::PlayCloseAbilityUI() { _closeAbility.Post(gameObject()); }
void AudioManager::PlayShowMatchProfileUI() { _showMatchProfile.Post(gameObject()); }

void AudioManager::PlayCloseMatchProfileUI() {
    MatchManager* match = ServiceOrNull<MatchManager>();
    const bool inMatch = match != nullptr && match->CurrentState() == MatchManager::State::Match;
    (inMatch ? _closeMatchProfile : _closeMatchProfileNotInMatch).Post(gameObject());
}

void AudioManager::PlayShowAbilityReceiveUI() { _showAbilityReceiveUI.Post(gameObject()); }

void AudioManager::PlayAbilityPickedSound(AbilityTypes ability) {
    if (auto it = _abilityPicked.find(ability); it != _abilityPicked.end()) {
        it->second.Post(gameObject());
    }
}

void AudioManager::PlayChallengeWonEffectSound() { _challengeWonEffect.Post(gameObject()); }
void AudioManager::PlayEndOfMatch(bool won) { (won ? _match_Won : _match_Lost).Post(gameObject()); }
void AudioManager::PlayThrowCancelHighlightedSound() { _throwCancelHighlighted.Post(gameObject()); }
void AudioManager::PlayThrowCancelledSound() { _throwCancelled.Post(gameObject()); }
void AudioManager::PlayCriticalWindowGrowStarted() { _criticalWindowGrowStarted.Post(gameObject()); }
void AudioManager::SetCriticalWindowStopped() { _criticalWindowStopped.Post(gameObject()); }

void AudioManager::SetAimPower(float power, PawnHandler* pawn) {
    if (pawn == nullptr) {
        _aimPowerRTPC.SetGlobalValue(power);
        return;
    }
    _aimPowerRTPC.SetValue(PawnEmitter(pawn), power);
}

engine::GameObject* AudioManager::BoardObject() {
    // The board is built after the match scene starts: look for it until it is there.
    if (!_boardObject && !_boardObjectName.empty()) {
        _boardObject = engine::GameObject::Find(_boardObjectName);
    }
    return _boardObject ? _boardObject.get() : gameObject();
}

void AudioManager::CameraMovementStarted() { _board_Rotate_Start.Post(BoardObject()); }

void AudioManager::CameraMovementStopped() { _board_Rotate_Stop.Post(BoardObject()); }

void AudioManager::CameraRotationSpeed(float dragAmount) {
    _board_Rotate_Speed.SetValue(BoardObject(), std::abs(_board_Rotate_Speed_Scaler * dragAmount));
}

void AudioManager::StartBossAura(engine::GameObject* object) { _bossAuraStart.Post(object); }
void AudioManager::StopBossAura(engine::GameObject* object) { _bossAuraStop.Post(object); }
void AudioManager::PlayBossTransition(engine::GameObject* object) { _bossTransition.Post(object); }
void AudioManager::PlayCrystalVirelMergeStartedSound() { _crystalVirelMergeStart.Post(gameObject()); }
void AudioManager::PlayCrystalVirelMergeSound() { _crystalVirelMerge.Post(gameObject()); }
void AudioManager::PlayPawnRemovedSound(PawnHandler* pawn) { _pawnRemoved.Post(PawnEmitter(pawn)); }
void AudioManager::PlayVirelInquisitiveSound(PawnHandler* pawn) { _virelInquisitiveSound.Post(PawnEmitter(pawn)); }
void AudioManager::PlayGamepadCursorMovement() { _gamepadMenuCursorMove.Post(gameObject()); }
void AudioManager::PlayMoveStart() { _gamepadMatchMoveStart.Post(gameObject()); }
void AudioManager::PlayMoveTileSelect() { _gamepadMatchMoveTileSelect.Post(gameObject()); }
void AudioManager::PlayGamepadNonUsableButton() { _gamepadNonusableButtonPress.Post(gameObject()); }

// ---- Heard events --------------------------------------------------------------------------------

void AudioManager::DangerCheck() {
    int hp = 0;
    if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        for (PawnHandler* pawn : teams->GetTeamList(Team::Team1)) {
            if (pawn->gameObject()->activeInHierarchy()) {
                hp += pawn->HP();
            }
        }
    }
    (hp < 2 ? _playerInDanger : _playerNotInDanger).Post(gameObject());
}

void AudioManager::HandlePawnSelected(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    (pawn->PawnTeam == Team::Team1 ? _playerSelected : _opponentSelected).Post(PawnEmitter(pawn));
}

void AudioManager::HandlePawnMoveStarted(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    (pawn->PawnTeam == Team::Team1 ? _playerMoveClick : _enemyClick).Post(PawnEmitter(pawn));
}

void AudioManager::HandleAimStarted(PawnHandler* pawn) { _ballAimStart.Post(PawnEmitter(pawn)); }

void AudioManager::HandleAimEnded(PawnHandler* pawn) {
    _ballAimStop.Post(PawnEmitter(pawn));
    SetAimPower(0.0f, pawn);
}

void AudioManager::HandleBallPickedUp(PawnHandler* pawn) { _ballPickup.Post(PawnEmitter(pawn)); }

void AudioManager::HandlePawnThrowBall(PawnHandler* pawn, const ThrowAimData& aim, IBallThrowFX* throwEffect) {
    engine::AudioEvent sound = aim.IsCritical ? _ballThrownCritical : _ballThrown;
    if (throwEffect != nullptr) {
        // The effect's event replaces the standard one whatever the call answers.
        engine::AudioEvent own;
        if (aim.IsCritical) {
            throwEffect->TryGetCriticalThrowAudioEvent(own);
        } else {
            throwEffect->TryGetThrowAudioEvent(own);
        }
        sound = own;
    }
    sound.Post(PawnEmitter(pawn));
}

void AudioManager::HandlePawnDamagedByBall(PawnHandler* pawn, int damage) {
    _damageValue.SetGlobalValue(static_cast<float>(damage));
    const bool enemy = pawn != nullptr && pawn->PawnTeam == Team::Team2;
    (enemy ? _enemyDamagedByBall : _allyDamagedByBall).Post(PawnEmitter(pawn));
    DangerCheck();
}

void AudioManager::HandlePawnElimination(PawnHandler* pawn) {
    const bool enemy = pawn != nullptr && pawn->PawnTeam == Team::Team2;
    (enemy ? _enemyKO : _allyKO).Post(PawnEmitter(pawn));
}

void AudioManager::HandleBallMovementStarted(DynamicBallHandler* ball) {
    _onBallMovementStarted.Post(ball != nullptr ? ball->gameObject() : gameObject());
    _ballBounceCount.SetGlobalValue(0.0f);
    _ballHitCount.SetGlobalValue(0.0f);
    _ballTravelDistance.SetGlobalValue(0.0f);
}

void AudioManager::HandleBallMovementStopped(DynamicBallHandler* ball) {
    _onBallMovementStopped.Post(ball != nullptr ? ball->gameObject() : gameObject());
}

void AudioManager::HandleBallHit(int hitCount, IBallHitDamgeFX* hitEffect, DynamicBallHandler* ball,
                                 PawnHandler* /*thrower*/) {
    if (hitEffect != nullptr) {
        engine::AudioEvent own;
        if (hitEffect->TryGetHitDamageAudioEvent(hitCount == 1, own)) {
            own.Post(ball != nullptr ? ball->gameObject() : gameObject());
        }
    }
    _ballHitCount.SetGlobalValue(static_cast<float>(hitCount));
}

void AudioManager::HandlePassMade(IBallPassMadeFX* passEffect, PawnHandler* receiver) {
    engine::AudioEvent sound = _ballCatch;
    if (passEffect != nullptr) {
        passEffect->TryGetPassMadeAudioEvent(sound, receiver);
    }
    sound.Post(PawnEmitter(receiver));
}

void AudioManager::OnBouncedFromEnvironment(const glm::vec3& impulse, const glm::vec3& position,
                                            engine::GameObject* collider, bool invisibleWall) {
    const float now = engine::Time::time();
    if (now < _ignoreBounceEventsUntilTime) {
        return;
    }
    engine::AudioSwitch surface = _floorSwitch;
    if (engine::IsAlive(collider)) {
        if (const virel::AudioSwitch* own = collider->GetComponent<virel::AudioSwitch>(); own && own->Switch().IsValid()) {
            surface = own->Switch();
        }
    }
    const engine::AudioEvent& sound =
        invisibleWall && _ballBounceInvisibleWall.IsValid() ? _ballBounceInvisibleWall : _ballBounce;
    AudioOneShot::PlayOneShot(sound, _ballImpactRTPC, glm::dot(impulse, impulse) * _ballBounceScaler, surface, position);
    _ignoreBounceEventsUntilTime = now + _bounceRetriggerTime;
}

void AudioManager::OnPredictedThrowHitType(ThrowDecalType type) {
    if (type == _lastPredictedHitType) {
        return;
    }
    const float now = engine::Time::unscaledTime();
    const engine::AudioEvent* sound = type == ThrowDecalType::CatchByFriend ? &_predictedCatch
                                      : type == ThrowDecalType::HitEnemy    ? &_predictedHit
                                                                            : nullptr;
    if (sound != nullptr && now - _lastPredictedHitSFXTime >= kPredictedHitInterval) {
        sound->Post(gameObject());
        _lastPredictedHitSFXTime = now;
    }
    _lastPredictedHitType = type;
}

} // namespace virel
