#pragma once
// The game's one entry to the audio middleware. It holds one designer reference
// per sound, hears the board, the ball, the ability hub, the match flow, slow
// motion and the locale and posts the matching events, offers one call per
// interface sound to the screens, the camera and the level scripts, applies
// the player's volume and mute settings, and tells waiting code when the
// sound banks are ready.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioParameter.h"
#include "engine/audio/AudioSwitch.h"
#include "engine/core/Routine.h"
#include "game/Audio/AbilityAudioEventDictionary.h"
#include "game/Audio/EventWithCooldown.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "kestrel/core/Service.h"

namespace engine {
class GameObject;
}

namespace virel {

class BoardManager;
class DynamicBallHandler;
class IBallHitDamgeFX;
class IBallPassMadeFX;
class IBallThrowFX;
class PawnHandler;
class TeamManager;
class MatchManager;
struct ThrowAimData;

class AudioManager : public kestrel::Service<AudioManager> {
public:
    enum class Stage : int { Intro = 0, Match = 1, AfterFirstMidMatchConvo = 2, AfterSecondMidMatchConvo = 3 };

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

    // ---- Calls of other parts (posted on the manager unless said) -----------------------------
    // On the object, or the manager when none.
    void PlaySpecificEvent(const engine::AudioEvent& audioEvent, engine::GameObject* object = nullptr);
    // Global when no object is given.
    void PlaySpecificEventRTPC(const engine::AudioParameter& parameter, float value,
                               engine::GameObject* object = nullptr);
    engine::PlayingId PostEvent(std::string_view eventName, engine::GameObject* object = nullptr);
    engine::PlayingId PostEvent(std::uint32_t eventId, engine::GameObject* object);
    void SetState(std::string_view group, std::string_view state);
    void SetSwitch(const engine::AudioSwitch& audioSwitch, engine::GameObject* object = nullptr);
    void SetSwitch(std::string_view group, std::string_view state, engine::GameObject* object = nullptr);
    void StopAll();
    void MuteAll(bool mute);
    // 0 to 1; the parameters get value x 100.
    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetSfxVolume(float value);
    void SetDialogueVolume(float value);
    void SetMatchStage(Stage stage);

    void PlayTurnStartedAudio(Team team);
    void PlayEndTurnSound();
    void PlayPauseEvent();
    void PlayUnpauseEffect();
    void PlayButtonSound();
    void PlayButtonHighlightSound();
    void PlayMenuBack();
    void PlayPreviousOptionToggle();
    void PlayNextOptionToggle();
    void PlayDialogEnterSound(bool leftSide);
    void PlayDialogNewLineSound(bool leftSide);
    void PlayDialogExitSound(bool leftSide);
    // The new-dialogue event on the manager, then the line named by the key on the object.
    void SetDialogKey(std::string_view dialogKey, engine::GameObject* object = nullptr);
    void PlayDialogLevelUpSound();
    void PlayShowAbilityUI();
    void PlayCloseAbilityUI();
    void PlayShowMatchProfileUI();
    void PlayCloseMatchProfileUI();
    void PlayShowAbilityReceiveUI();
    void PlayAbilityPickedSound(AbilityTypes ability);
    void PlayChallengeWonEffectSound();
    void PlayEndOfMatch(bool won);
    void PlayThrowCancelHighlightedSound();
    void PlayThrowCancelledSound();
    void PlayCriticalWindowGrowStarted();
    void SetCriticalWindowStopped();
    // The aim-power parameter, as given, on the pawn's emitter; global without a pawn.
    void SetAimPower(float power, PawnHandler* pawn);
    void CameraMovementStarted();
    void CameraMovementStopped();
    void CameraRotationSpeed(float dragAmount);
    void StartBossAura(engine::GameObject* object);
    void StopBossAura(engine::GameObject* object);
    void PlayBossTransition(engine::GameObject* object);
    void PlayCrystalVirelMergeStartedSound();
    void PlayCrystalVirelMergeSound();
    void PlayPawnRemovedSound(PawnHandler* pawn);
    void PlayVirelInquisitiveSound(PawnHandler* pawn);
    void PlayGamepadCursorMovement();
    void PlayMoveStart();
    void PlayMoveTileSelect();
    void PlayGamepadNonUsableButton();

    // Runs the callback now when a manager is ready, else when the next one becomes ready.
    static void ReturnWhenReady(std::function<void()> callback);
    bool soundBankLoaded() const { return _soundBankLoaded; }

    // ---- Designer references read by other parts ------------------------------------------------
    const engine::AudioEvent& CriticalWindowGrowStartedEvent() const { return _criticalWindowGrowStarted; }
    const engine::AudioEvent& CriticalWindowStoppedEvent() const { return _criticalWindowStopped; }
    const engine::AudioParameter& AimPowerParameter() const { return _aimPowerRTPC; }
    const engine::AudioEvent& BossAuraStartEvent() const { return _bossAuraStart; }
    const engine::AudioEvent& BossAuraStopEvent() const { return _bossAuraStop; }
    const engine::AudioEvent& ToggleSwitchEvent() const { return _toggleSwitch; }

    // ---- Heard events (public for the ball's and board's tests) ---------------------------------
    void OnBouncedFromEnvironment(const glm::vec3& impulse, const glm::vec3& position, engine::GameObject* collider,
                                  bool invisibleWall);
    void OnPredictedThrowHitType(ThrowDecalType type);
    void DangerCheck();

private:
    void Subscribe();
    void Unsubscribe();
    void ApplyLocale(bool rightToLeft);
    void ApplyBiome();
    void LoadAudioSettings();
    engine::Routine ReadinessRoutine();
    engine::GameObject* PawnEmitter(PawnHandler* pawn);
    engine::GameObject* BoardObject();

    void HandlePawnSelected(PawnHandler* pawn);
    void HandlePawnMoveStarted(PawnHandler* pawn);
    void HandleAimStarted(PawnHandler* pawn);
    void HandleAimEnded(PawnHandler* pawn);
    void HandleBallPickedUp(PawnHandler* pawn);
    void HandlePawnThrowBall(PawnHandler* pawn, const ThrowAimData& aim, IBallThrowFX* throwEffect);
    void HandlePawnDamagedByBall(PawnHandler* pawn, int damage);
    void HandlePawnElimination(PawnHandler* pawn);
    void HandleBallMovementStarted(DynamicBallHandler* ball);
    void HandleBallMovementStopped(DynamicBallHandler* ball);
    void HandleBallHit(int hitCount, IBallHitDamgeFX* hitEffect, DynamicBallHandler* ball, PawnHandler* thrower);
    void HandlePassMade(IBallPassMadeFX* passEffect, PawnHandler* receiver);

    // Interface
    engine::AudioEvent _uiMenuButton, _showAbility, _closeAbility, _showMatchProfile, _closeMatchProfile,
        _closeMatchProfileNotInMatch, _showAbilityReceiveUI;
    AbilityAudioEventDictionary _abilityPicked;
    engine::AudioEvent _highlightButton, _throwCancelHighlighted, _throwCancelled, _challengeWonEffect, _pauseEffect,
        _unpauseEffect, _nextOptionToggle, _previousOptionToggle, _toggleSwitch, _menuBack;
    // Dialogue
    engine::AudioEvent _dialogEnterLeft, _dialogNewLineLeft, _dialogExitLeft, _dialogEnterRight, _dialogNewLineRight,
        _dialogExitRight, _dialogLevelUp, _newDialog;
    // Turns and pawns
    engine::AudioEvent _team1Start, _team2Start, _playerSelected, _opponentSelected, _playerMoveClick, _enemyClick,
        _endTurn, _undo;
    // Ball
    engine::AudioEvent _ballPickup, _ballThrown, _ballThrownCritical, _ballAimStart, _ballAimStop, _ballCatch,
        _ballBounce, _ballBounceInvisibleWall, _criticalWindowGrowStarted, _criticalWindowStopped;
    engine::AudioParameter _ballImpactRTPC, _ballVelocityRTPC, _aimPowerRTPC;
    float _bounceRetriggerTime = 0.1f;
    float _ballBounceScaler = 3.0f;
    engine::AudioEvent _predictedHit, _predictedCatch, _onBallMovementStarted, _onBallMovementStopped;
    engine::AudioParameter _ballBounceCount, _ballHitCount, _ballTravelDistance;
    engine::AudioEvent _ballBouncedFromPawnWithNoDamage;
    engine::AudioSwitch _floorSwitch;
    // Damage and knock-outs
    engine::AudioEvent _allyDamagedByBall, _enemyDamagedByBall, _allyKO, _enemyKO, _pawnRemoved;
    engine::AudioParameter _damageValue;
    // Bosses and story
    engine::AudioEvent _bossAuraStart, _bossAuraStop, _bossTransition, _crystalVirelMergeStart, _crystalVirelMerge,
        _virelInquisitiveSound;
    // Board rotation
    engine::AudioEvent _board_Rotate_Start, _board_Rotate_Stop;
    engine::AudioParameter _board_Rotate_Speed;
    std::string _boardObjectName;
    engine::Ref<engine::GameObject> _boardObject;
    float _board_Rotate_Speed_Scaler = 1.4f;
    // Match
    engine::AudioEvent _match_Won, _match_Lost, _introStage, _matchStage, _afterFirstMidMatchConvo,
        _afterSecondMidMatchConvo, _playerInDanger, _playerNotInDanger;
    // Biome and settings
    std::string _biomeStateName;
    engine::AudioParameter _mainVolume, _sfxVolume, _dialogueVolume, _musicVolume, _rightToLeftLanguage;
    // Ability aiming
    engine::AudioEvent _abilityAimStart, _abilityAimStop;
    engine::AudioParameter _abilityAimAngle;
    EventWithCooldown _trapCageTargetHighlighted, _grapplingHookTargetHighlighted, _ballFishingTargetHighlighted,
        _switcharooTargetHighlighted, _lassoTargetHighlighted, _HPSwapTargetHighlighted;
    // Slow motion
    engine::AudioEvent _slowmoStartPotentialKO, _slowmoStartNormal, _slowmoStop;
    // Gamepad
    engine::AudioEvent _gamepadMenuCursorMove, _gamepadMatchMoveStart, _gamepadMatchMoveTileSelect,
        _gamepadNonusableButtonPress;

    // Run-time state
    float _ignoreBounceEventsUntilTime = 0.0f;
    ThrowDecalType _lastPredictedHitType = ThrowDecalType::Undefined;
    float _lastPredictedHitSFXTime = 0.0f;
    bool _soundBankLoaded = false;
    bool _subscribed = false;
    engine::Ref<BoardManager> _board;
    engine::Ref<TeamManager> _teams;
    engine::Ref<MatchManager> _match;
    int _localeListener = 0;

    static inline std::vector<std::function<void()>> _readyCallbacks;
};

} // namespace virel
