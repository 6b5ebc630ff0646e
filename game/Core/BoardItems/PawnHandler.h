#pragma once
// One character standing on the board: its rules state (team, character and
// definition, level, hit points with the last-stand rule, action points with
// the infinite and locked modes, movement range, ball holding, aiming, the
// lock counter), its skin with the animation driver it waits on, and its one
// ability composition, through which every capability is looked up.
//
// One class over three files: set-up, points and relays (PawnHandler.cpp),
// the blocking animation routines (PawnHandler_Routines.cpp) and the path
// walk (PawnHandler_PathWalk.cpp).
//
// Action points are always spent as AP() minus the cost, written through
// SetAP, so a pawn with infinite action points spends nothing and a locked
// pawn stays at 0.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/BoardItems/MapItemBase.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/HelperClasses/Sequence.h"

namespace engine {
class AudioEmitter;
class CapsuleCollider;
}

namespace virel {

class CharacterBallHandler;
class CharacterDefAsset;
class IBlockingPawnAnimations;
struct ChallengeCharacterDefinition;
struct MemoriaDefinition;

class PawnHandler : public MapItemBase {
public:
    // (value, discretely): discretely for resets (set-up, undo, refills), false for changes made in play.
    using PointsUpdate = engine::Event<int, bool>;
    // (walking direction, lean)
    using RotationEvent = engine::Event<glm::vec3, float>;

    static constexpr int kInfiniteAP = 2147483647;

    void Serialize(engine::Archive& archive) override;
    // Finds the designer children and gives the pawn a sound emitter when none is below it.
    void Awake() override;

    // ---- Set-up ------------------------------------------------------------------------------
    // Called once by the team manager after making the pawn's object; startingHP -1 is the maximum.
    // Does not move the object.
    void Init(CharacterTypes characterType, const CharacterDefAsset* characterDefinition, Team team,
              AbilityTypes abilityType, int level, TilePos mapPos, int startingHP);
    // Replaces the skin by an instance of the template under the skin holder.
    void SetSkin(const std::string& skinTemplate);
    // Destroys the current ability and builds the type's from the team manager's ability table,
    // or an empty one (logged) when the table has no template for it.
    void SetAbility(AbilityTypes type);
    // Keeps the composition as the pawn's ability and initialises it with the pawn.
    void SetAbilityComposition(AbilityComposition* composition);
    void SetMemoria(MemoriaTypes type);
    // A challenge level's values in place of the definition's; raises nothing.
    void SetChallengeOverwrite(const ChallengeCharacterDefinition& definition);

    // ---- Designer fields and public state ------------------------------------------------------
    // How long the team manager's knock-out lets this pawn's death play.
    float DeathDuration = 1.0f;
    bool IsInvulnerable = false;
    bool IsUnselectable = false;
    CharacterTypes CharacterType = CharacterTypes::Virel;
    std::string DisplayName;
    Team PawnTeam = Team::Team1;
    int MovementRange = 0;
    // The pawn's passive trait; null when it has none.
    const MemoriaDefinition* ActiveMemoria = nullptr;
    // From the start of a throw until the board's throw routine ends.
    bool IsThrowing = false;
    // A pick-up or present-opening animation is playing; the board's move routine waits on it.
    bool IsAnimatingBallPickup = false;

    const CharacterDefAsset* CharacterDefinition() const { return _characterDefinition; }
    engine::GameObject* Skin() const { return _skin.get(); }
    engine::Transform* CameraTarget() const;
    engine::CapsuleCollider* Collider() const { return _collider.get(); }
    CharacterBallHandler* GetCharacterBallHandler() const { return _characterBallHandler.get(); }
    IBlockingPawnAnimations* BlockingPawnAnimations() const { return _blockingPawnAnimations.get(); }
    engine::AudioEmitter* SoundEmitter() const { return _soundEmitter.get(); }
    float MovementDurationForOneTile() const { return _movementDurationForOneTile; }
    void SetMovementDurationForOneTile(float seconds) { _movementDurationForOneTile = seconds; }
    float PathCornerTightness() const { return _pathCornerTightness; }
    void SetPathCornerTightness(float tightness) { _pathCornerTightness = tightness; }
    bool CornerSnapping() const { return _cornerSnapping; }
    void SetCornerSnapping(bool snapping) { _cornerSnapping = snapping; }

    // ---- Points and state ----------------------------------------------------------------------
    // Hit points, 0..MaxHP. The setter ignores changes while invulnerable, clamps, raises the
    // change and damage notices, and at 0 keeps the pawn at 1 under the last-stand rule or
    // registers its knock-out with the team manager.
    int HP() const { return _hp; }
    void SetHP(int value);
    int MaxHP() const { return _maxHP; }
    int Level() const { return _level; }
    void SetNewHP(int newMaxHP, int newCurrentHP);
    // Writes without clamping or knock-out.
    void SetHPFromLevelScript(int hp);
    // Writes 0 without notices.
    void SetKOedByTeamManager() { _hp = 0; }
    // Restores points and the holding flag from a board snapshot entry; revives a knocked-out pawn.
    void UndoFromData(const BoardManager::PawnData& record);
    // The last-stand rule for a pawn that has just reached 0.
    bool ShouldActivateGodMode() const;

    // kInfiniteAP with infinite action points, 0 while locked, else the stored value.
    int AP() const;
    // Ignored with infinite action points; clamps at 0.
    void SetAP(int value);
    int MaxAP() const;
    void SetAPToFull(bool discretely);
    void ResetForNewTurn(bool discretely);
    bool HasInfiniteAP() const { return _hasInfiniteAP; }
    void SetInfiniteAP(bool value);
    bool IsLocked() const { return _turnsBeforeUnlock > 0; }
    int TurnsBeforeUnlock() const { return _turnsBeforeUnlock; }
    void SetTurnsBeforeUnlock(int turns);
    // The end of the pawn's team's turn: one lock turn less.
    void HandleTurnEnd();
    bool Immovable() const;

    // Every assignment raises OnBallHoldingChanged, and OnBallGained when true, changed or not.
    bool IsHoldingBall() const { return _isHoldingBall; }
    void SetIsHoldingBall(bool value);
    void HoldBall() { SetIsHoldingBall(true); }
    bool CanHoldBall() const;
    bool CanThrowBall() const;

    // Moves the skin holder out of sight (or back).
    void SetHidden(bool state);
    void EndThrow() { IsThrowing = false; }

    // ---- Ability access ------------------------------------------------------------------------
    AbilityComposition* GetAbilityComposition() const { return _abilityComposition.get(); }
    // One answer: the first held buff that is a T, else the first ability component; none without an ability.
    template <typename T>
    bool TryGetAbilityComponent(T*& component) const {
        component = nullptr;
        AbilityComposition* composition = _abilityComposition.get();
        return composition != nullptr && composition->TryGetAbilityComponent(component);
    }
    // Every held buff that is a T, then every ability component that is.
    template <typename T>
    Sequence<T*> GetAbilityComponentsOfType() const {
        AbilityComposition* composition = _abilityComposition.get();
        return composition != nullptr ? composition->GetAbilityComponentsOfType<T>() : Sequence<T*>();
    }
    BaseBuffComponent* AddBuff(const std::string& buffTemplate);
    BaseBuffComponent* AddBuff(BaseBuffComponent* templateBuff);
    template <typename T>
    T* AddBuff() {
        AbilityComposition* composition = _abilityComposition.get();
        return composition != nullptr ? composition->AddBuff<T>() : nullptr;
    }
    template <typename T>
    void RemoveBuff() {
        if (AbilityComposition* composition = _abilityComposition.get()) {
            composition->RemoveBuff<T>();
        }
    }
    int GetBuffFlags() const;
    void ApplyBuffsFromFlag(int flags);
    // A composition exists and holds components.
    bool HasAbility() const;
    // The ability's description for the interface; none without a composition.
    const UIAbilityDescription* GetAbilityDescription() const;
    AbilityTypes GetAbilityType() const { return _abilityType; }

    // The board's tiles for one move: the walking range joined with the movement augmentation's tiles.
    std::vector<TilePos> GetMovableTiles();

    // ---- Aiming and relays ---------------------------------------------------------------------
    bool IsAiming() const { return _isAiming; }
    bool IsAbilityAiming() const { return _isAbilityAiming; }
    void SetAim(const ThrowAimData& aim);
    void StopAiming();
    void SetAbilityAim(const glm::vec3& direction, float power);
    void StopAbilityAim();
    void ChangeCriticalHintVisible(bool visible) { OnChangeCriticalHintActive(visible); }
    void UpdateCriticalThrowHint(float radius, bool isMaxPower) { OnChangeCriticalHintRadius(radius, isMaxPower); }
    void TriggerCriticalThrowEffect() { OnCriticalThrow(); }
    void SetAbilityAimRopeState(bool state) { AbilityAimRopeStateChanged(state); }
    void TriggerAbilityThrowRope() { OnAbilityThrowRope(); }
    void TriggerAbilityThrowRopeEnded() { OnAbilityThrowRopeEnded(); }
    void TriggerAbilitySummon() { OnAbilitySummon(); }
    void NotifyAbilityToggled(bool on) { OnAbilityToggled(on); }
    void AbilityStateChanged(bool active) { OnAbilityStateChanged(active); }

    // ---- Routines (the caller waits on them) ---------------------------------------------------
    // Walks the path tile by tile; stops early on a slow trap, reporting that tile.
    engine::Routine MoveAlongPath(std::vector<TilePos> path, std::function<void(TilePos)> movementInterruptedOnTile);
    engine::Routine ThrowBall(ThrowAimData aim);
    engine::Routine UnderhandThrow();
    engine::Routine PickupBall(std::function<void()> onBallInHand);
    engine::Routine PickUpBallRoutine(std::function<void()> onBallInHand);
    engine::Routine OpenPresent();
    engine::Routine OpenPresentRoutine();
    // The callback runs when the ball changes hands (at once without an animation driver).
    engine::Routine StealBallRoutine(glm::vec2 direction, std::function<void()> onTakeBall);
    // The callback runs at the moment of impact (at once without an animation driver).
    engine::Routine PlayMeleeAnimation(std::function<void()> onHit);
    engine::Routine PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate);
    // Seconds of game time (0 still waits one frame), then the ball in hand and the callback.
    engine::Routine DelayedHoldBallRoutine(float delay, std::function<void()> onComplete);
    void CatchBall(PawnHandler* passer);

    // ---- Events --------------------------------------------------------------------------------
    static inline engine::Event<PawnHandler*> OnAPUsed;
    static inline engine::Event<PawnHandler*> OnBallGained;
    static inline engine::Event<PawnHandler*, int> OnAnyPawnDamageTaken;
    PointsUpdate OnHPChanged;
    engine::Event<int> OnDamageTaken;
    PointsUpdate OnAPChanged;
    PointsUpdate OnMaxHPChanged;
    engine::Event<bool> OnBallHoldingChanged;
    engine::Event<PawnHandler*> OnBallCatch;
    engine::Event<> OnBallThrown;
    engine::Event<> OnBallPickedUp;
    engine::Event<bool> OnMovementChanged;
    engine::Event<bool> OnAimingChanged;
    engine::Event<const ThrowAimData&> OnAimDirectionChanged;
    engine::Event<bool> OnAbilityAimingChanged;
    engine::Event<glm::vec3, float> OnAbilityAimDirectionChanged;
    engine::Event<> OnResetForNewTurn;
    engine::Event<bool> OnSetInfinteAP;
    engine::Event<> OnLockedStateChanged;
    engine::Event<bool> OnChangeCriticalHintActive;
    engine::Event<> OnCriticalThrow;
    engine::Event<float, bool> OnChangeCriticalHintRadius;
    engine::Event<bool> OnHiddenChanged;
    engine::Event<bool> AbilityAimRopeStateChanged;
    engine::Event<> OnAbilityThrowRope;
    engine::Event<> OnAbilityThrowRopeEnded;
    engine::Event<> OnAbilitySummon;
    engine::Event<bool> OnAbilityToggled;
    engine::Event<bool> OnAbilityStateChanged;
    RotationEvent OnChangeRotation;

private:
    engine::Transform* SkinHolder() const;
    // Waits for a routine started on this pawn.
    engine::Routine RunOwnRoutine(engine::Routine routine);

    // Designer fields: child paths below the pawn and walking values.
    std::string _skinHolderPath;
    std::string _cameraTargetPath;
    std::string _colliderPath;
    float _movementDurationForOneTile = 0.3f;
    float _pathCornerTightness = 1.0f;
    bool _cornerSnapping = false;

    engine::Ref<engine::GameObject> _skinHolder;
    engine::Ref<engine::GameObject> _cameraTarget;
    engine::Ref<engine::CapsuleCollider> _collider;

    const CharacterDefAsset* _characterDefinition = nullptr;
    bool _isHoldingBall = false;
    int _ap = 0;
    int _hp = 0;
    int _maxHP = 0;
    int _level = 1;
    bool _isAiming = false;
    bool _isAbilityAiming = false;
    engine::Ref<IBlockingPawnAnimations> _blockingPawnAnimations;
    AbilityTypes _abilityType = AbilityTypes::None;
    engine::Ref<AbilityComposition> _abilityComposition;
    bool _hasInfiniteAP = false;
    int _turnsBeforeUnlock = 0;
    engine::Ref<CharacterBallHandler> _characterBallHandler;
    engine::Ref<engine::AudioEmitter> _soundEmitter;
    engine::Ref<engine::GameObject> _skin;
};

} // namespace virel
