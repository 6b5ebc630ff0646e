#include "game/AbilityComponents/PeoplePersonAbility.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/AbilityComponents/PeoplePersonVFX.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PeoplePersonAbility);

void PeoplePersonAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_aimVFX_Template", _aimVFX_Template);
    archive.Field("_ballCharge_template", _ballCharge_template);
    archive.Field("_ballTrail_template", _ballTrail_template);
    archive.Field("_throwSFX", _throwSFX);
    archive.Field("_criticalThrowSFX", _criticalThrowSFX);
    archive.Field("_aimStartSFX", _aimStartSFX);
    archive.Field("_aimStopSFX", _aimStopSFX);
    archive.Field("_hitDamageSFX", _hitDamageSFX);
}

void PeoplePersonAbility::Init(PawnHandler* pawnHandler) {
    PassiveAbilityComponent::Init(pawnHandler);
    Unsubscribe();
    if (pawnHandler == nullptr) {
        return;
    }
    if (!_aimVFX_instance && !_aimVFX_Template.empty()) {
        engine::GameObject* instance = engine::Templates::Instantiate(
            _aimVFX_Template, transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        PeoplePersonVFX* indicator = instance != nullptr ? instance->GetComponent<PeoplePersonVFX>() : nullptr;
        if (indicator != nullptr) {
            indicator->Hide();
            _aimVFX_instance = indicator;
        } else if (instance != nullptr) {
            VirelLog::Error("PeoplePersonAbility: the aim effect " + _aimVFX_Template + " has no PeoplePersonVFX");
            engine::Object::Destroy(instance);
        }
    }
    if (!_ballCharge_instance) {
        CharacterBallHandler* holder = pawnHandler->GetCharacterBallHandler();
        _ballCharge_instance = BuffEffects::MakeChildEffect(
            _ballCharge_template, holder != nullptr ? holder->transform() : transform(), false);
    }
    if (!_ballTrail_instance) {
        _ballTrail_instance = BuffEffects::MakeChildEffect(_ballTrail_template, transform(), false);
    }
    pawnHandler->OnAimingChanged.Add(this, [this](bool isAiming) { OnAimingChanged(isAiming); });
    _subscribedPawn = pawnHandler;
}

void PeoplePersonAbility::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnAimingChanged.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
}

void PeoplePersonAbility::OnDestroy() {
    Unsubscribe();
    if (engine::GameObject* charge = _ballCharge_instance.get()) {
        engine::Object::Destroy(charge);
    }
    // The indicator has no parent: it would outlive the ability otherwise.
    if (PeoplePersonVFX* indicator = _aimVFX_instance.get()) {
        engine::Object::Destroy(indicator->gameObject());
    }
}

int PeoplePersonAbility::AllyDirectionMask() const {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || !BoardManager::IsValid()) {
        return 0;
    }
    const BoardManager* board = BoardManager::Instance();
    int mask = 0;
    for (int i = 0; i < 8; ++i) {
        const PawnHandler* neighbour = board->GetPawnOnMapPos(pawn->MapPos() + kNeighbourOffsets[i]);
        if (neighbour != nullptr && neighbour != pawn && neighbour->PawnTeam == pawn->PawnTeam) {
            mask |= 1 << i;
        }
    }
    return mask;
}

int PeoplePersonAbility::AllyCount() const {
    int count = 0;
    for (int mask = AllyDirectionMask(); mask != 0; mask &= mask - 1) {
        ++count;
    }
    return count;
}

int PeoplePersonAbility::GetShotDamage(int baseDamage, bool isFirstHit) {
    return isFirstHit ? baseDamage + AllyCount() : baseDamage;
}

bool PeoplePersonAbility::TryGetBallTrailInstance(engine::GameObject*& instance) {
    const bool bonus = GetShotDamage(0, true) > 0;
    instance = bonus ? _ballTrail_instance.get() : nullptr;
    return bonus;
}

bool PeoplePersonAbility::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    // True either way: without allies the ability's silence replaces the standard sound.
    audioEvent = GetShotDamage(0, true) > 0 ? _throwSFX : engine::AudioEvent();
    return true;
}

bool PeoplePersonAbility::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    const bool bonus = GetShotDamage(0, true) > 0;
    audioEvent = bonus ? _criticalThrowSFX : engine::AudioEvent();
    return bonus;
}

bool PeoplePersonAbility::TryGetBallHitVFXPool(bool /*isFirstHit*/, Pool<engine::ParticleSystem>*& pool) {
    pool = nullptr;
    return false;
}

bool PeoplePersonAbility::TryGetHitDamageAudioEvent(bool /*isFirstHit*/, engine::AudioEvent& audioEvent) {
    audioEvent = _hitDamageSFX;
    return true;
}

void PeoplePersonAbility::OnAimingChanged(bool isAiming) {
    PeoplePersonVFX* indicator = _aimVFX_instance.get();
    engine::GameObject* charge = _ballCharge_instance.get();
    if (isAiming) {
        const int mask = AllyDirectionMask();
        if (mask == 0) {
            return;
        }
        if (indicator != nullptr) {
            indicator->Show(transform()->position(), mask);
        }
        if (charge != nullptr) {
            charge->SetActive(true);
        }
        _aimStartSFX.Post(gameObject());
        return;
    }
    if (indicator != nullptr) {
        indicator->Hide();
    }
    if (charge != nullptr) {
        charge->SetActive(false);
    }
    _aimStopSFX.Post(gameObject());
}

} // namespace virel
