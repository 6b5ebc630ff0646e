#pragma once
// Cages a pawn: locked for a turn and its tile blocked, until the lock ends or the pawn leaves play.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseBuffComponent.h"

namespace engine {
class GameObject;
}

namespace virel {

class TeamManager;

class TrapCageDebuff : public BaseBuffComponent {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* targetPawn) override;
    void OnDestroy() override;
    BuffsTypes GetBuffType() const override { return BaseBuffComponent::TrapCageDebuff; }
    void RemoveByUndo() override;
    void RefreshAfterUndo() override;
    void CleanUp();
    // The cage shown on the pawn (a pooled object); none without a cage template.
    engine::GameObject* Cage() const { return _cage.get(); }

private:
    void OnPawnLeftPlay(PawnHandler* pawn);
    void Unsubscribe();

    std::string _trapCageObjectTemplate;
    engine::AudioEvent _trapExpiredSFX;
    engine::Ref<engine::GameObject> _cage;
    engine::Ref<PawnHandler> _subscribedPawn;
    engine::Ref<TeamManager> _subscribedTeams;
    bool _cleanedUp = false;
};

} // namespace virel
