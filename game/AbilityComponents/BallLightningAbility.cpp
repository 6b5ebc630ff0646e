/*
 * Runs a throw charge that a pawn switches on before throwing and that strikes other ball holders
 * when the thrown ball lands its first hit. While switched on, ball holders wear a charged effect
 * and tethers run from the pawn's own ball handler to the others, refreshed whenever a pawn is
 * selected. OnPreThrow copies the toggle into _isActivated, and the hit callback and the effect
 * and sound queries read that copy, so they keep answering after the toggle drops. The strike or
 * the end of the throw switches the toggle off. ProcessAIBoardState repeats the strike on a
 * simulated board.
 */
#include "game/AbilityComponents/BallLightningAbility.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BallLightningAbility);

namespace {

// Without a team manager the list is empty, so loops over it do nothing; this lets OnDestroy run
// when the manager is already gone.
std::vector<PawnHandler*> ActivePawns() {
    return TeamManager::IsValid() ? TeamManager::Instance()->GetAllActivePawns() : std::vector<PawnHandler*>();
}

} // namespace

void BallLightningAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("damage", damage);
    archive.Field("_tetherFXTemplate", _tetherFXTemplate);
    archive.Field("_lightningSFX", _lightningSFX);
    archive.Field("_throwSFX", _throwSFX);
    archive.Field("_criticalThrowSFX", _criticalThrowSFX);
    archive.Field("_ballImpactSFX", _ballImpactSFX);
    archive.Field("_ballChargedVFX", _ballChargedVFX);
    archive.Field("_ballTrailVFX", _ballTrailVFX);
    _lightningImpactVFXPool.Serialize(archive, "_lightningImpactVFXPool");
}

// Can run again on the same component: old board subscriptions are dropped first, and the trail
// instance and the pool are built only if they are not there yet.
void BallLightningAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    Unsubscribe();
    if (BoardManager::IsValid()) {
        BoardManager* board = BoardManager::Instance();
        board->OnPawnSelected.Add(this, [this](PawnHandler* pawn) { OnPawnSelected(pawn); });
        board->OnPawnThrowBallComplete.Add(this, [this](PawnHandler* thrower) { OnBallThrowComplete(thrower); });
        _subscribedBoard = board;
    }
    // Created hidden; TryGetBallTrailInstance hands it out for a charged throw.
    if (!_ballTrailVFX_instance) {
        _ballTrailVFX_instance = BuffEffects::MakeChildEffect(_ballTrailVFX, transform(), false);
    }
    if (_lightningImpactVFXPool.QueuedCount() == 0) {
        _lightningImpactVFXPool.Init();
    }
}

// Works on the board remembered at subscription time rather than the current instance, so the
// handlers are removed from the same object they were added to.
void BallLightningAbility::Unsubscribe() {
    if (BoardManager* board = _subscribedBoard.get()) {
        board->OnPawnSelected.RemoveAll(this);
        board->OnPawnThrowBallComplete.RemoveAll(this);
    }
    _subscribedBoard = nullptr;
}

void BallLightningAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    Unsubscribe();
    // The charge shown on other holders' balls belongs to this ability.
    if (IsToggledOn()) {
        for (PawnHandler* pawn : ActivePawns()) {
            if (CharacterBallHandler* holder = pawn->GetCharacterBallHandler()) {
                holder->PopCustomVFX(_ballChargedVFX);
            }
        }
    }
}

// The comparison is strict because the throw itself needs a point: with a cost of 2, a pawn with 2
// points is refused and one with 3 is allowed.
bool BallLightningAbility::CanToggleOn() {
    PawnHandler* pawn = Pawn();
    return pawn != nullptr && pawn->AP() > APCost() && pawn->IsHoldingBall();
}

// Mirrors the tests of CanToggleOn, with the missing ball reported ahead of missing points when
// both apply.
std::optional<std::string> BallLightningAbility::GetHintString() {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || !pawn->IsHoldingBall()) {
        return AbilitiesTableText(NO_BALL_HINT);
    }
    // The throw takes a point of its own, so having just the cost is not enough.
    if (pawn->AP() <= APCost()) {
        return AbilitiesTableText(INSUFFICIENT_AP_HINT);
    }
    return ToggleableAbilityComponent::GetHintString();
}

void BallLightningAbility::OnToggleChanged() {
    if (IsToggledOn()) {
        UpdateTethers();
        return;
    }
    // Tethers are hidden rather than destroyed and stay in the dictionary, so the next switch-on
    // shows them again instead of building new ones.
    for (const auto& [holder, tether] : _ballTetherDictionary) {
        if (TetherVFX* live = tether.get()) {
            live->gameObject()->SetActive(false);
        }
    }
    // Pops from every active pawn, holding a ball or not, since a ball may have changed hands
    // after the last UpdateTethers.
    for (PawnHandler* pawn : ActivePawns()) {
        if (CharacterBallHandler* holder = pawn->GetCharacterBallHandler()) {
            holder->PopCustomVFX(_ballChargedVFX);
        }
    }
}

// Compares by ball-holder transform, the same object UpdateTethers collects, which keeps a second
// tether from being made for one holder.
bool BallLightningAbility::HasTetherFor(const engine::Transform* holder) const {
    return std::any_of(_ballTetherDictionary.begin(), _ballTetherDictionary.end(), [holder](const auto& entry) {
        return entry.first && entry.first->transform() == holder;
    });
}

TetherVFX* BallLightningAbility::TetherFor(const PawnHandler* holder) const {
    const CharacterBallHandler* ballHolder = holder != nullptr ? holder->GetCharacterBallHandler() : nullptr;
    if (ballHolder == nullptr) {
        return nullptr;
    }
    for (const auto& [object, tether] : _ballTetherDictionary) {
        if (object.get() == ballHolder->gameObject()) {
            return tether.get();
        }
    }
    return nullptr;
}

// Refreshes the charged effects first, then builds tethers for holders that lack one, then prunes
// and shows the whole dictionary. The new holders are gathered in _otherBalls, which is scratch
// space and is empty again on return.
void BallLightningAbility::UpdateTethers() {
    _otherBalls.clear();
    PawnHandler* own = Pawn();
    for (PawnHandler* pawn : ActivePawns()) {
        CharacterBallHandler* holder = pawn->GetCharacterBallHandler();
        if (holder == nullptr) {
            continue;
        }
        if (pawn->IsHoldingBall()) {
            holder->PushCustomVFX(_ballChargedVFX);
        } else {
            holder->PopCustomVFX(_ballChargedVFX);
        }
        // The pawn's own ball gets the charged effect above but no tether, because the tethers
        // start from it.
        if (pawn->IsHoldingBall() && pawn != own && !HasTetherFor(holder->transform())) {
            _otherBalls.push_back(holder->transform());
        }
    }
    CharacterBallHandler* ownHolder = own != nullptr ? own->GetCharacterBallHandler() : nullptr;
    if (ownHolder != nullptr && !_tetherFXTemplate.empty()) {
        for (engine::Transform* other : _otherBalls) {
            engine::GameObject* instance = engine::Templates::Instantiate(
                _tetherFXTemplate, transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), transform());
            TetherVFX* tether = instance != nullptr ? instance->GetComponent<TetherVFX>() : nullptr;
            if (tether == nullptr) {
                if (instance != nullptr) {
                    VirelLog::Error("BallLightningAbility: the tether template " + _tetherFXTemplate +
                                    " has no TetherVFX");
                    engine::Object::Destroy(instance);
                }
                // A template that fails for one holder would fail the same way for the rest, so
                // the loop stops after a single error.
                break;
            }
            tether->Init(ownHolder->transform(), other);
            _ballTetherDictionary.emplace_back(other->gameObject(), tether);
        }
    }
    _otherBalls.clear();
    // Must come before the loop below, which dereferences each tether without a test.
    std::erase_if(_ballTetherDictionary, [](const auto& entry) { return !entry.second; });
    for (const auto& [holder, tether] : _ballTetherDictionary) {
        tether->SetEnabled(true);
        tether->gameObject()->SetActive(true);
    }
}

void BallLightningAbility::OnPawnSelected(PawnHandler* /*pawn*/) {
    if (IsToggledOn()) {
        UpdateTethers();
    }
}

// Covers a charged throw that hit nobody: the toggle still drops, and no points are taken because
// only OnHitApplied charges them. Throws by other pawns are ignored.
void BallLightningAbility::OnBallThrowComplete(PawnHandler* thrower) {
    if (IsToggledOn() && thrower == Pawn()) {
        TrySetToggle(false);
    }
}

// Stays as set until the next throw, so switching the toggle off in mid-flight does not change the
// throw already under way.
void BallLightningAbility::OnPreThrow() { _isActivated = IsToggledOn(); }

// Strikes every active pawn that holds a ball except the thrower, including the hit pawn if it
// holds one. With damage 1 and two other holders, each loses 1 hit point and the thrower pays the
// cost once, not per victim.
void BallLightningAbility::OnHitApplied(bool isFirstHit, PawnHandler* target) {
    if (!isFirstHit || !_isActivated) {
        return;
    }
    PawnHandler* own = Pawn();
    int struck = 0;
    // A copy: a knock-out takes the pawn off its team's list.
    const std::vector<PawnHandler*> pawns = ActivePawns();
    for (PawnHandler* pawn : pawns) {
        if (pawn == own || !pawn->IsHoldingBall()) {
            continue;
        }
        ++struck;
        // The hit pawn is left out because TryGetBallHitVFXPool already offers this same pool for
        // the first hit; spawning here too would double its effect.
        if (pawn != target && _lightningImpactVFXPool.HasTemplate()) {
            _lightningImpactVFXPool.SpawnFromPool(pawn->transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        pawn->SetHP(pawn->HP() - damage);
    }
    if (struck > 0) {
        if (own != nullptr) {
            own->SetAP(own->AP() - APCost());
        }
        if (target != nullptr) {
            _lightningSFX.Post(target->gameObject());
        }
    }
    // Reached even when nobody was struck: the charge is used up by the first hit, though its cost
    // is not taken.
    TrySetToggle(false);
}

// Predicts the strike on a copy and leaves the given board untouched. A holder with 1 hit point
// facing damage 1 drops to 0, loses its ball and adds a resting ball at its position; one with 3
// keeps its ball and has 2 left.
AIBoardState BallLightningAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos /*target*/,
                                                       int actionTakerIndex) {
    AIBoardState state = boardState;
    // The index is checked up front because the actor's entry is accessed unchecked when the cost
    // is taken; a bad index returns the board unchanged.
    if (!state.HasPawnStates() || actionTakerIndex < 0 ||
        actionTakerIndex >= static_cast<int>(state.PawnStates().size())) {
        VirelLog::Error("BallLightningAbility: no acting pawn " + std::to_string(actionTakerIndex) +
                        " in the simulated board");
        return state;
    }
    PawnHandler* own = Pawn();
    AIBoardState::PawnList& pawns = state.EditPawnStates();
    int struck = 0;
    for (AIPawnState& pawn : pawns) {
        if (pawn.PawnInstance == own || !pawn.HasBall || pawn.HP <= 0) {
            continue;
        }
        // Counted before the invulnerability test, so a holder that loses nothing still makes the
        // actor pay, as in OnHitApplied.
        ++struck;
        // As the hit-point setter does: an invulnerable pawn loses nothing.
        if (pawn.PawnInstance != nullptr && pawn.PawnInstance->IsInvulnerable) {
            continue;
        }
        pawn.HP = std::max(0, pawn.HP - damage);
        // A knocked-out holder leaves its ball on its tile, as the board does.
        if (pawn.HP == 0) {
            pawn.HasBall = false;
            state.EditStaticBallPositions().push_back(pawn.MapPos);
        }
    }
    // The real strike charges only when it struck someone, and charges its cost.
    if (struck > 0) {
        AIPawnState& actor = pawns[actionTakerIndex];
        actor.AP = std::max(0, actor.AP - APCost());
    }
    return state;
}

// This and the queries below return whether the charge supplies its own effect; when it does not,
// the output is reset so no stale value is left in the caller's variable.
bool BallLightningAbility::TryGetBallTrailInstance(engine::GameObject*& instance) {
    instance = _isActivated ? _ballTrailVFX_instance.get() : nullptr;
    return _isActivated;
}

bool BallLightningAbility::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _isActivated ? _throwSFX : engine::AudioEvent();
    return _isActivated;
}

bool BallLightningAbility::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _isActivated ? _criticalThrowSFX : engine::AudioEvent();
    return _isActivated;
}

// Only the first hit of a charged throw uses the lightning pool; later hits of the same flight get
// null and false. The pool stays owned by this ability.
bool BallLightningAbility::TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) {
    const bool charged = isFirstHit && _isActivated;
    pool = charged ? &_lightningImpactVFXPool : nullptr;
    return charged;
}

bool BallLightningAbility::TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) {
    const bool charged = isFirstHit && _isActivated;
    audioEvent = charged ? _ballImpactSFX : engine::AudioEvent();
    return charged;
}

} // namespace virel
