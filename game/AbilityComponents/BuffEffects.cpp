/*
 * Creates optional effects and plays optional sounds for buffs and abilities, accepting unset
 * inputs so callers need no checks.
 */
#include "game/AbilityComponents/BuffEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

// The instance also takes the parent's rotation. The result can be null, so callers must test it
// before use.
engine::GameObject* BuffEffects::MakeChildEffect(const std::string& effectTemplate, engine::Transform* parent,
                                                 bool shown) {
    if (effectTemplate.empty() || parent == nullptr) {
        return nullptr;
    }
    engine::GameObject* instance =
        engine::Templates::Instantiate(effectTemplate, parent->position(), parent->rotation(), parent);
    if (instance != nullptr) {
        instance->SetActive(shown);
    }
    return instance;
}

// A null pawn means no sound.
void BuffEffects::PostOnPawn(const engine::AudioEvent& audioEvent, PawnHandler* pawn) {
    if (pawn != nullptr) {
        audioEvent.Post(pawn->gameObject());
    }
}

} // namespace virel
