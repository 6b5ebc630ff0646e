/*
 * Holds a pawn's state on the board: hit points, action points, ball, skin, ability and aiming.
 * Awake resolves the child objects, and Init then fills in the character's values and builds the
 * skin and ability. Later changes go through setters that raise events for listeners, while undo,
 * level scripts and challenges write hit points directly and so bypass damage and death. Reaching
 * 0 hit points through SetHP hands the pawn to the team manager, unless the last-stand rule keeps
 * it at 1.
 */
#include "game/Core/BoardItems/PawnHandler.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioEmitter.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/Animations/IBlockingPawnAnimations.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/HelperClasses/VectorExtensions.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnHandler);

namespace {

// Null without a valid team manager; callers then skip deaths, revivals and table lookups.
TeamManager* Teams() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
}

engine::GameObject* ChildAt(engine::Transform* root, const std::string& path) {
    // An empty path means the part is not configured, which gives null just as a path that is not
    // found does.
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = root->Find(path);
    return found != nullptr ? found->gameObject() : nullptr;
}

} // namespace

// ---- Set-up -------------------------------------------------------------------------------------

void PawnHandler::Serialize(engine::Archive& archive) {
    archive.Field("_skinHolder", _skinHolderPath);
    archive.Field("_cameraTarget", _cameraTargetPath);
    archive.Field("_collider", _colliderPath);
    archive.Field("_movementDurationForOneTile", _movementDurationForOneTile);
    archive.Field("_pathCornerTightness", _pathCornerTightness);
    archive.Field("_cornerSnapping", _cornerSnapping);
    archive.Field("DeathDuration", DeathDuration);
}

void PawnHandler::Awake() {
    engine::Transform* root = transform();
    _skinHolder = ChildAt(root, _skinHolderPath);
    _cameraTarget = ChildAt(root, _cameraTargetPath);
    if (engine::GameObject* colliderObject = ChildAt(root, _colliderPath)) {
        _collider = colliderObject->GetComponent<engine::CapsuleCollider>();
    }
    engine::AudioEmitter* emitter = gameObject()->GetComponentInChildren<engine::AudioEmitter>(true);
    // Only an emitter added here is made unaware of the environment; one already present keeps its
    // own setting.
    if (emitter == nullptr) {
        emitter = gameObject()->AddComponent<engine::AudioEmitter>();
        emitter->SetEnvironmentAware(false);
    }
    _soundEmitter = emitter;
}

// Falls back to the pawn's own transform, so callers get a usable place even without a holder.
engine::Transform* PawnHandler::SkinHolder() const {
    engine::GameObject* holder = _skinHolder.get();
    return holder != nullptr ? holder->transform() : transform();
}

engine::Transform* PawnHandler::CameraTarget() const {
    engine::GameObject* target = _cameraTarget.get();
    return target != nullptr ? target->transform() : transform();
}

// Sets the values first, then the skin and the ability, and reports hit and action points last, so
// those listeners meet a pawn that is fully set up. Without a definition the pawn gets 1 hit
// point, no movement and no skin.
void PawnHandler::Init(CharacterTypes characterType, const CharacterDefAsset* characterDefinition, Team team,
                       AbilityTypes abilityType, int level, TilePos mapPos, int startingHP) {
    CharacterType = characterType;
    PawnTeam = team;
    _characterDefinition = characterDefinition;
    DisplayName = characterDefinition != nullptr ? characterDefinition->GetDisplayName() : std::string();
    if (DisplayName.empty()) {
        DisplayName = ToString(characterType);
    }
    _maxHP = characterDefinition != nullptr ? characterDefinition->GetHP(level) : 1;
    _level = level;
    // A startingHP of -1 means full health; any other value is taken as it is, without a limit.
    _hp = startingHP == -1 ? _maxHP : startingHP;
    // The pawn starts without action points; SetAPToFull or ResetForNewTurn gives them.
    _ap = 0;
    SetIsHoldingBall(false);
    _isAiming = false;
    _isAbilityAiming = false;
    SetMapPos(mapPos);
    MovementRange = characterDefinition != nullptr ? characterDefinition->GetMovementRange(level) : 0;
    SetSkin(characterDefinition != nullptr ? characterDefinition->Skin : std::string());
    SetAbility(abilityType);
    OnHPChanged(HP(), true);
    OnAPChanged(_ap, true);
}

void PawnHandler::SetSkin(const std::string& skinTemplate) {
    if (engine::GameObject* old = _skin.get()) {
        engine::Object::Destroy(old);
    }
    // Cleared at once, so that nothing reaches into the old skin, and so that an empty or failed
    // template leaves no stale references behind.
    _skin.reset();
    _characterBallHandler.reset();
    _blockingPawnAnimations.reset();
    if (skinTemplate.empty()) {
        return;
    }
    engine::Transform* holder = SkinHolder();
    engine::GameObject* skin = engine::Templates::Instantiate(skinTemplate, holder->position(), holder->rotation(), holder);
    if (skin == nullptr) {
        return;
    }
    _skin = skin;
    _characterBallHandler = skin->GetComponentInChildren<CharacterBallHandler>(true);
    _blockingPawnAnimations = skin->GetComponentInChildren<IBlockingPawnAnimations>(true);
}

// Replaces the ability's whole child object. If the table, the template or its AbilityComposition
// is missing, the pawn gets an empty makeshift composition, so buffs still have something to
// attach to.
void PawnHandler::SetAbility(AbilityTypes type) {
    _abilityType = type;
    if (AbilityComposition* current = _abilityComposition.get()) {
        engine::Object::Destroy(current->gameObject());
    }
    // Must be cleared before the new one is built: the test further down reads an empty reference
    // as a failed set-up and creates the makeshift.
    _abilityComposition.reset();

    engine::Transform* own = transform();
    const TeamManager* teams = Teams();
    const std::string* compositionTemplate =
        teams != nullptr && teams->AbilityDefinitions() != nullptr ? teams->AbilityDefinitions()->FindTemplate(type)
                                                                   : nullptr;
    if (compositionTemplate != nullptr) {
        engine::GameObject* instance =
            engine::Templates::Instantiate(*compositionTemplate, own->position(), own->rotation(), own);
        if (instance != nullptr) {
            if (AbilityComposition* composition = instance->GetComponent<AbilityComposition>()) {
                SetAbilityComposition(composition);
            } else {
                VirelLog::Error("The ability template " + *compositionTemplate + " of " + ToString(type) +
                                " has no AbilityComposition");
                // Removes the unusable instance, which would otherwise stay as a child next to the
                // makeshift.
                engine::Object::Destroy(instance);
            }
        }
    } else {
        VirelLog::Error("Pawn " + gameObject()->name() + " tried to set ability " + ToString(type) +
                        " but it cannot be found in the Ability definitions table");
    }
    if (!_abilityComposition) {
        engine::GameObject* makeshift = engine::GameObject::Create("MakeshiftAbilityComposition");
        makeshift->transform()->SetParent(own, false);
        makeshift->transform()->SetPositionAndRotation(own->position(), own->rotation());
        SetAbilityComposition(makeshift->AddComponent<AbilityComposition>());
    }
}

void PawnHandler::SetAbilityComposition(AbilityComposition* composition) {
    // Stored before Init, so the composition can already be reached through the pawn while it
    // initialises.
    _abilityComposition = composition;
    if (composition != nullptr) {
        composition->Init(this);
    }
}

// Without a table there is no active memoria, and an earlier one is cleared.
void PawnHandler::SetMemoria(MemoriaTypes type) {
    const TeamManager* teams = Teams();
    const MemoriaDefinitions* table = teams != nullptr ? teams->MemoriaDefinitions() : nullptr;
    ActiveMemoria = table != nullptr ? table->GetMemoria(type) : nullptr;
}

// Writes both hit point values directly, so no event is raised for them, and replaces the ability
// and memoria that were set before.
void PawnHandler::SetChallengeOverwrite(const ChallengeCharacterDefinition& definition) {
    _hp = definition.HP;
    _maxHP = definition.HP;
    MovementRange = definition.MovementRange;
    SetAbility(definition.Ability);
    SetMemoria(definition.Memoria);
}

// ---- Hit points -----------------------------------------------------------------------------------

void PawnHandler::SetHP(int value) {
    // Invulnerability blocks every change made through this method, healing included.
    if (IsInvulnerable) {
        return;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    value = std::clamp(value, 0, std::max(_maxHP, 0));
    // Setting 0 on a pawn already at 0 stops here, so its death is not registered twice.
    if (value == _hp) {
        return;
    }
    const int loss = _hp - value;
    _hp = value;
    OnHPChanged(value, false);
    // Healing gives a negative loss and raises no damage event: going from 1 to 3 gives -2.
    if (loss >= 1) {
        OnDamageTaken(loss);
        OnAnyPawnDamageTaken(this, loss);
    }
    // Reads the field again instead of value, because a listener may have changed the hit points
    // in the meantime.
    if (_hp != 0) {
        return;
    }
    if (ShouldActivateGodMode()) {
        // The nested call raises OnHPChanged with 1. Its loss is -1, so no second damage event
        // follows and no death is registered.
        SetHP(1);
        return;
    }
    if (TeamManager* teams = Teams()) {
        teams->RegisterPawnDeath(this, false, false, nullptr);
    }
}

// Applies only to Team1 with the FinalPawn setting, outside challenge floors and nightmare runs,
// and once the tutorial is completed. Without a save or team manager the answer is no; a missing
// run manager does not prevent it.
bool PawnHandler::ShouldActivateGodMode() const {
    if (SettingsPref::LastStand() != LastStandType::FinalPawn || PawnTeam != Team::Team1) {
        return false;
    }
    if (kestrel::Service<RunManager>::IsValid() && kestrel::Service<RunManager>::Instance()->InChallengeFloor()) {
        return false;
    }
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return false;
    }
    const SaveGameManager* save = kestrel::Service<SaveGameManager>::Instance();
    if (!save->IsTutorialCompleted() || save->IsNightmareRun()) {
        return false;
    }
    TeamManager* teams = Teams();
    if (teams == nullptr) {
        return false;
    }
    const std::vector<PawnHandler*> team = teams->GetTeamList(PawnTeam);
    if (team.size() == 1) {
        return true;
    }
    // A team of two still counts as a final pawn if one of them is CharlieAlterEgo, whichever of
    // the two is being hit.
    if (team.size() == 2) {
        return std::any_of(team.begin(), team.end(), [](const PawnHandler* pawn) {
            return pawn != nullptr && pawn->CharacterType == CharacterTypes::CharlieAlterEgo;
        });
    }
    return false;
}

void PawnHandler::SetNewHP(int newMaxHP, int newCurrentHP) {
    // The maximum must change first because SetHP limits to it: raising 3 of 3 to 5 of 5 in the
    // other order would leave the pawn at 3.
    _maxHP = newMaxHP;
    SetHP(newCurrentHP);
    OnMaxHPChanged(_maxHP, true);
    if (TeamManager* teams = Teams()) {
        teams->NotifyPawnMaxHPChanged(this);
    }
}

// Restores the record by writing the fields directly, so neither damage events nor a death nor
// invulnerability get in the way.
void PawnHandler::UndoFromData(const BoardManager::PawnData& record) {
    // Must be read before _hp is overwritten; it decides whether the pawn has to be revived.
    const bool wasKnockedOut = _hp <= 0;
    _ap = record.AP;
    _hp = record.HP;
    // A recorded maximum of 0 means none was stored, and the current one stays.
    if (record.MaxHP != 0) {
        _maxHP = record.MaxHP;
    }
    if (wasKnockedOut && record.HP > 0) {
        if (TeamManager* teams = Teams()) {
            teams->RevivePawn(this);
        }
    }
    OnHPChanged(_hp, true);
    OnAPChanged(_ap, true);
    OnMaxHPChanged(_maxHP, true);
    // Compared first because SetIsHoldingBall raises its events even when nothing changes.
    if (_isHoldingBall != record.HasBall) {
        SetIsHoldingBall(record.HasBall);
    }
}

// Takes the value without a limit and causes neither damage events nor a death, even at 0.
void PawnHandler::SetHPFromLevelScript(int hp) {
    _hp = hp;
    OnHPChanged(hp, true);
}

// ---- Action points --------------------------------------------------------------------------------

int PawnHandler::AP() const {
    // Infinite points take precedence over a lock. A locked pawn reads 0 while _ap keeps its
    // value, which shows again once the lock ends.
    if (_hasInfiniteAP) {
        return kInfiniteAP;
    }
    return IsLocked() ? 0 : _ap;
}

void PawnHandler::SetAP(int value) {
    // With infinite points, spending has no effect and the stored value is kept for later.
    if (_hasInfiniteAP) {
        return;
    }
    value = std::max(value, 0);
    const int old = _ap;
    _ap = value;
    if (value != old) {
        OnAPChanged(value, false);
    }
    // Only a decrease counts as use; refilling raises OnAPChanged alone.
    if (value < old) {
        OnAPUsed(this);
    }
}

int PawnHandler::MaxAP() const { return _characterDefinition != nullptr ? _characterDefinition->AP : 0; }

void PawnHandler::SetAPToFull(bool discretely) {
    if (!discretely) {
        SetAP(MaxAP());
        return;
    }
    // Writes the field directly, so it also works with infinite points, raises no OnAPUsed, and
    // notifies even when the value was already full.
    _ap = MaxAP();
    OnAPChanged(MaxAP(), true);
}

void PawnHandler::ResetForNewTurn(bool discretely) {
    // Refilled before the event, so listeners see the new turn's points.
    SetAPToFull(discretely);
    OnResetForNewTurn();
}

void PawnHandler::SetInfiniteAP(bool value) {
    if (_hasInfiniteAP == value) {
        return;
    }
    _hasInfiniteAP = value;
    OnSetInfinteAP(value);
    // Sends AP() rather than _ap: switching on reports kInfiniteAP, and switching off reports the
    // stored points, or 0 while locked.
    OnAPChanged(AP(), true);
}

// Reports only a change between locked and unlocked: going from 0 to 2 raises the event, going
// from 2 to 1 does not.
void PawnHandler::SetTurnsBeforeUnlock(int turns) {
    const bool wasLocked = _turnsBeforeUnlock > 0;
    _turnsBeforeUnlock = turns;
    if (wasLocked != (turns > 0)) {
        OnLockedStateChanged();
    }
}

// A lock of 2 drops to 1 at the first turn end and to 0 at the second, which alone raises the
// event.
void PawnHandler::HandleTurnEnd() {
    if (_turnsBeforeUnlock <= 0) {
        return;
    }
    --_turnsBeforeUnlock;
    if (_turnsBeforeUnlock == 0) {
        OnLockedStateChanged();
    }
}

bool PawnHandler::Immovable() const { return _characterDefinition != nullptr && _characterDefinition->Immovable; }

// ---- Ball ------------------------------------------------------------------------------------------

void PawnHandler::SetIsHoldingBall(bool value) {
    _isHoldingBall = value;
    OnBallHoldingChanged(value);
    if (value) {
        OnBallGained(this);
    }
}

// Having an ICannotHoldBall component is itself the answer; nothing on it is asked.
bool PawnHandler::CanHoldBall() const {
    ICannotHoldBall* cannotHold = nullptr;
    return !TryGetAbilityComponent(cannotHold);
}

bool PawnHandler::CanThrowBall() const {
    if (!_isHoldingBall) {
        return false;
    }
    IThrowAPOverride* throwCost = nullptr;
    if (TryGetAbilityComponent(throwCost)) {
        // The override replaces the usual need for at least one point, so a cost of 0 allows a
        // throw with no points left.
        return AP() >= throwCost->GetThrowAPOverride();
    }
    return AP() > 0;
}

void PawnHandler::SetHidden(bool state) {
    if (engine::GameObject* holder = _skinHolder.get()) {
        // Hiding moves the skin holder 100 units down instead of deactivating it. Showing puts it
        // back at local zero, so the holder must have its resting place there.
        holder->transform()->SetLocalPosition(state ? glm::vec3(0.0f, -100.0f, 0.0f) : glm::vec3(0.0f));
    }
    OnHiddenChanged(state);
}

// ---- Ability access --------------------------------------------------------------------------------

BaseBuffComponent* PawnHandler::AddBuff(const std::string& buffTemplate) {
    AbilityComposition* composition = _abilityComposition.get();
    return composition != nullptr ? composition->AddBuff(buffTemplate) : nullptr;
}

BaseBuffComponent* PawnHandler::AddBuff(BaseBuffComponent* templateBuff) {
    AbilityComposition* composition = _abilityComposition.get();
    return composition != nullptr ? composition->AddBuff(templateBuff) : nullptr;
}

// Without a composition this returns the None flag, the same as a pawn without buffs.
int PawnHandler::GetBuffFlags() const {
    const AbilityComposition* composition = _abilityComposition.get();
    return composition != nullptr ? composition->GetActiveBuffsFlag() : BaseBuffComponent::None;
}

void PawnHandler::ApplyBuffsFromFlag(int flags) {
    if (AbilityComposition* composition = _abilityComposition.get()) {
        composition->ApplyBuffsFromFlag(flags);
    }
}

bool PawnHandler::HasAbility() const {
    const AbilityComposition* composition = _abilityComposition.get();
    return composition != nullptr && composition->HasComponents();
}

const UIAbilityDescription* PawnHandler::GetAbilityDescription() const {
    const AbilityComposition* composition = _abilityComposition.get();
    return composition != nullptr ? &composition->GetUIAbilityDescription() : nullptr;
}

// Returns the list by value, so the caller keeps its own copy when the board computes other tiles
// later.
std::vector<TilePos> PawnHandler::GetMovableTiles() {
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return {};
    }
    const std::vector<TilePos>& tiles = kestrel::Service<BoardManager>::Instance()->GetFinalMovementTilesForPawn(this, 1);
    return tiles;
}

// ---- Aiming ----------------------------------------------------------------------------------------

void PawnHandler::SetAim(const ThrowAimData& aim) {
    if (!_isAiming) {
        OnAimingChanged(true);
        _isAiming = true;
    }
    OnAimDirectionChanged(aim);
}

void PawnHandler::StopAiming() {
    // Stopping when not aiming does nothing, so each start is answered by one stop event.
    if (!_isAiming) {
        return;
    }
    _isAiming = false;
    OnAimingChanged(false);
}

// Works like SetAim but also tells the global AbilityEvents, in the order started, then angle.
void PawnHandler::SetAbilityAim(const glm::vec3& direction, float power) {
    if (!_isAbilityAiming) {
        OnAbilityAimingChanged(true);
        AbilityEvents::NotifyAbilityAimStarted();
        _isAbilityAiming = true;
    }
    OnAbilityAimDirectionChanged(direction, power);
    // Only the x and z parts of the direction enter the angle; height is ignored.
    AbilityEvents::NotifyAbilityAimAngleUpdated(
        Utils::Vector::VectorExtensions::ToAngle(Utils::Vector::VectorExtensions::SwizzleXZ(direction)));
}

void PawnHandler::StopAbilityAim() {
    if (!_isAbilityAiming) {
        return;
    }
    // Cleared before the notices, so a listener that calls this method again returns at once.
    _isAbilityAiming = false;
    OnAbilityAimingChanged(false);
    AbilityEvents::NotifyAbilityAimStopped();
}

} // namespace virel
