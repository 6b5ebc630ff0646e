#include "game/Core/Abilities/ToggleableAbilityComponent.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ToggleableAbilityComponent);

void ToggleableAbilityComponent::Serialize(engine::Archive& archive) {
    archive.Field("_apCost", _apCost);
    archive.Field("_requireHandsFree", _requireHandsFree);
    archive.Field("_toggledOnSfx", _toggledOnSfx);
    archive.Field("_toggledOffSfx", _toggledOffSfx);
    archive.Field("_toggledOnVfx", _toggledOnVfx);
    archive.Field("_toggledOffVfx", _toggledOffVfx);
    BoardFieldIO::Point(archive, "_toggleVFX_offset", _toggleVFX_offset);
}

engine::GameObject* ToggleableAbilityComponent::MakeEffect(const std::string& templateName) {
    PawnHandler* pawn = Pawn();
    if (templateName.empty() || pawn == nullptr) {
        return nullptr;
    }
    engine::GameObject* skin = pawn->Skin();
    engine::GameObject* effect = engine::Templates::Instantiate(templateName, pawn->transform()->position(),
                                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                                                skin != nullptr ? skin->transform() : nullptr);
    if (effect == nullptr) {
        return nullptr;
    }
    effect->transform()->SetLocalPosition(_toggleVFX_offset);
    if (effect->GetComponent<ParticleSystemDeactivator>() == nullptr) {
        effect->AddComponent<ParticleSystemDeactivator>();
    }
    effect->SetActive(false);
    return effect;
}

void ToggleableAbilityComponent::Show(engine::GameObject* effect, bool shown) {
    if (effect != nullptr) {
        effect->SetActive(shown);
    }
}

void ToggleableAbilityComponent::Init(PawnHandler* pawnHandler) {
    BaseAbilityComponent::Init(pawnHandler);
    _toggledOnVfxInstance = MakeEffect(_toggledOnVfx);
    _toggledOffVfxInstance = MakeEffect(_toggledOffVfx);
    if (kestrel::Service<BoardManager>::IsValid()) {
        BoardManager* board = kestrel::Service<BoardManager>::Instance();
        board->OnUndo.Remove(_undoHook);
        _undoHook = board->OnUndo.Add(this, [this] { HandleUndoDone(); });
    }
}

bool ToggleableAbilityComponent::CanToggleOn() {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || pawn->AP() < APCost()) {
        return false;
    }
    return !_requireHandsFree || !pawn->IsHoldingBall();
}

bool ToggleableAbilityComponent::TrySetToggle(bool state) {
    if (_isToggledOn == state) {
        return false;
    }
    PawnHandler* pawn = Pawn();
    if (state) {
        if (!CanToggleOn()) {
            return false;
        }
        _isToggledOn = true;
        if (pawn != nullptr) {
            pawn->NotifyAbilityToggled(true);
        }
        _toggledOnSfx.Post(gameObject());
        Show(_toggledOnVfxInstance.get(), true);
        Show(_toggledOffVfxInstance.get(), false);
    } else {
        _isToggledOn = false;
        if (pawn != nullptr) {
            pawn->NotifyAbilityToggled(false);
        }
        _toggledOffSfx.Post(gameObject());
        Show(_toggledOffVfxInstance.get(), true);
        Show(_toggledOnVfxInstance.get(), false);
    }
    AbilityEvents::NotifyAbilityToggleChanged(state);
    OnToggleChanged();
    return true;
}

void ToggleableAbilityComponent::ToggleOffSilently() {
    _isToggledOn = false;
    Show(_toggledOnVfxInstance.get(), false);
    Show(_toggledOffVfxInstance.get(), false);
}

void ToggleableAbilityComponent::HandleUndoDone() { TrySetToggle(false); }

void ToggleableAbilityComponent::OnDestroy() {
    for (engine::GameObject* effect : {_toggledOnVfxInstance.get(), _toggledOffVfxInstance.get()}) {
        if (effect != nullptr) {
            engine::Object::Destroy(effect);
        }
    }
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->OnUndo.Remove(_undoHook);
    }
}

std::optional<std::string> ToggleableAbilityComponent::GetHintString() {
    PawnHandler* pawn = Pawn();
    if (_requireHandsFree && pawn != nullptr && pawn->IsHoldingBall()) {
        return AbilitiesTableText(HELD_BALL_HINT);
    }
    if (pawn == nullptr || pawn->AP() >= APCost()) {
        return std::nullopt;
    }
    return AbilitiesTableText(INSUFFICIENT_AP_HINT);
}

} // namespace virel
