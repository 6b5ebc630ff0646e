/*
 * Answers the questions a throw asks along its way: which trail and sounds to use, how much damage
 * a hit does, and what happens around it. isFirstHit is the switch throughout: the first hit gets
 * the impact damage, explosion and hit sound, while later hits keep the base damage and cause no
 * splash. Serialize has to fill the templates and sounds before Init builds the trail and the pool
 * from them.
 */
#include "game/AbilityComponents/AOEDamageThrowAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AOEDamageThrowAbility);

void AOEDamageThrowAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_impactDamage", _impactDamage);
    archive.Field("_aoeDamage", _aoeDamage);
    archive.Field("_includeDiagonalTiles", _includeDiagonalTiles);
    archive.Field("_ballTrailVFX_Template", _ballTrailVFX_Template);
    _explosionVFXPool.Serialize(archive, "_explosionVFXPool");
    archive.Field("_hitSFX", _hitSFX);
    archive.Field("_perTargetSFX", _perTargetSFX);
    archive.Field("_ballThrowSFX", _ballThrowSFX);
    archive.Field("_ballCriticalThrowSFX", _ballCriticalThrowSFX);
}

void AOEDamageThrowAbility::Init(PawnHandler* pawnHandler) {
    PassiveAbilityComponent::Init(pawnHandler);
    // Init may run again when the composition is re-initialised; keep one trail and one pool.
    if (!_ballTrailVFX_Instance) {
        _ballTrailVFX_Instance = BuffEffects::MakeChildEffect(_ballTrailVFX_Template, transform(), false);
    }
    if (_explosionVFXPool.QueuedCount() == 0) {
        _explosionVFXPool.Init();
    }
}

// Splashes pawns next to the hit one that share its team. If blue hits red, red neighbours are
// hurt and blue ones are not; if the thrower hits its own team, nobody is splashed.
void AOEDamageThrowAbility::ApplyBallShotSecondaryEffect(PawnHandler* thrower, PawnHandler* hitPawn,
                                                         glm::vec3 /*velocity*/, bool isFirstHit) {
    if (!isFirstHit || hitPawn == nullptr || !BoardManager::IsValid()) {
        return;
    }
    BoardManager* board = BoardManager::Instance();
    const Team hitTeam = hitPawn->PawnTeam;
    for (const TilePos& tile : board->GetAdjacentTiles(hitPawn->MapPos(), _includeDiagonalTiles)) {
        PawnHandler* splashed = board->GetPawnOnMapPos(tile);
        if (splashed == nullptr || splashed == hitPawn || splashed == thrower || splashed->PawnTeam != hitTeam) {
            continue;
        }
        // The thrower may be null; this team check is then left out, and the hit pawn's team alone
        // decides.
        if (thrower != nullptr && splashed->PawnTeam == thrower->PawnTeam) {
            continue;
        }
        // A pawn already knocked out but not yet removed takes nothing more.
        if (splashed->HP() <= 0) {
            continue;
        }
        board->ApplyDamageToPawn(splashed, _aoeDamage);
        _perTargetSFX.Post(splashed->gameObject());
        // Sent after the damage is applied, once for each splashed pawn. It names this ability's
        // Pawn(), not the thrower argument.
        AbilityEvents::NotifyAOEDamageDealt(Pawn(), splashed);
    }
}

// Replaces the base damage instead of adding to it: with the default of 2, a first hit does 2
// whether the base is 1 or 5.
int AOEDamageThrowAbility::GetShotDamage(int baseDamage, bool isFirstHit) {
    return isFirstHit ? _impactDamage : baseDamage;
}

// Returns true even if no trail was made, so the instance can be null.
bool AOEDamageThrowAbility::TryGetBallTrailInstance(engine::GameObject*& instance) {
    instance = _ballTrailVFX_Instance.get();
    return true;
}

bool AOEDamageThrowAbility::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballThrowSFX;
    return true;
}

bool AOEDamageThrowAbility::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballCriticalThrowSFX;
    return true;
}

// The pool remains a member of this ability; callers only borrow the pointer.
bool AOEDamageThrowAbility::TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) {
    pool = isFirstHit ? &_explosionVFXPool : nullptr;
    return isFirstHit;
}

// A later hit also overwrites audioEvent with an empty one, so no earlier value lingers in it.
bool AOEDamageThrowAbility::TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) {
    audioEvent = isFirstHit ? _hitSFX : engine::AudioEvent();
    return isFirstHit;
}

} // namespace virel
