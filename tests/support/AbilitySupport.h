#pragma once
// Gives a pawn an ability component of type T in tests.
#include "engine/core/GameObject.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace vtest {

// T added to the pawn's ability composition (made on a child of the pawn when it has none).
template <typename T>
T* GiveAbility(virel::PawnHandler* pawn) {
    virel::AbilityComposition* composition = pawn->GetAbilityComposition();
    if (composition == nullptr) {
        engine::GameObject* child = engine::GameObject::Create("Ability");
        child->transform()->SetParent(pawn->transform(), false);
        composition = child->AddComponent<virel::AbilityComposition>();
    }
    T* component = composition->gameObject()->AddComponent<T>();
    pawn->SetAbilityComposition(composition);
    return component;
}

} // namespace vtest
