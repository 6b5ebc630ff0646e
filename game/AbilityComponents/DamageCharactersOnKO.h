#pragma once
// A boss fragment: when its pawn is knocked out, every active pawn of the
// listed characters takes 1 damage, even one its level script made invulnerable.
#include <vector>

#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

class TeamManager;

class DamageCharactersOnKO : public BaseAbilityComponent {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    const std::vector<CharacterTypes>& CharacterTypesToDamage() const { return _characterTypesToDamage; }

private:
    void HandlePawnEliminated(PawnHandler* eliminatedPawn);
    void Unsubscribe();

    std::vector<CharacterTypes> _characterTypesToDamage;
    engine::Ref<TeamManager> _subscribedTeams;
};

} // namespace virel
