#include "game/AbilityComponents/CounterAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/CounterBuff.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CounterAbility);

void CounterAbility::Serialize(engine::Archive& archive) {
    ActivatableAbilityComponent::Serialize(archive);
    archive.Field("_counterBuff", _counterBuff);
}

bool CounterAbility::IsActivated() const {
    PawnHandler* pawn = Pawn();
    virel::CounterBuff* buff = nullptr;
    return pawn != nullptr && pawn->TryGetAbilityComponent(buff);
}

bool CounterAbility::CanActivate() {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || pawn->AP() < ActivationAPCost() || IsActivated()) {
        return false;
    }
    if (_counterBuff.empty() || !engine::Templates::Exists(_counterBuff)) {
        VirelLog::Error("CounterAbility on " + gameObject()->name() + " has no counter buff template '" + _counterBuff +
                        "'; it cannot be used");
        return false;
    }
    return true;
}

void CounterAbility::OnActivated() {
    if (Pawn()->AddBuff(_counterBuff) == nullptr) {
        VirelLog::Error("CounterAbility: the template '" + _counterBuff + "' gave no counter buff");
    }
}

} // namespace virel
