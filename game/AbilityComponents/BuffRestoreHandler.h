#pragma once
// Re-creates the buffs a restored snapshot holds that a pawn lacks.
#include <string>

#include "engine/core/Component.h"
#include "game/Core/Abilities/BaseBuffComponent.h"

namespace virel {

class PawnHandler;

class BuffRestoreHandler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;
    void AddBuffsFromSnapshot(PawnHandler* pawn, BaseBuffComponent::BuffsTypes bits);

private:
    std::string _trapCageDebuff;
    std::string _defenderBuff;
    std::string _chargedBallBuff;
    std::string _counterBuff;
    std::string _movementSpeedBuff;
    bool _subscribed = false;
};

} // namespace virel
