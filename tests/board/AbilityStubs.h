#pragma once
// Test ability components implementing the movement hooks, put on a pawn's
// ability composition the way an ability template carries them.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IDisplaceBall.h"
#include "game/Core/Abilities/IMovementAugmentation.h"
#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/Abilities/IPathingTraversal.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "tests/support/AbilitySupport.h"

namespace vtest {

class TestSpeedBuff : public virel::BaseAbilityComponent, public virel::IMovementSpeedBuff {
public:
    int extra = 1;
    int GetMovementSpeed() override { return extra; }
};

class TestAugmentation : public virel::BaseAbilityComponent, public virel::IMovementAugmentation {
public:
    std::vector<virel::TilePos> tiles;
    const std::vector<virel::TilePos>& GetMovementTiles(virel::PawnHandler*) override { return tiles; }
};

class TestTraversal : public virel::BaseAbilityComponent, public virel::IPathingTraversal {
public:
    int range = 5;
    bool ignore = true;
    int GetMovementRange() override { return range; }
    bool GetIgnoreObstacles() override { return ignore; }
};

class TestCannotHold : public virel::BaseAbilityComponent, public virel::ICannotHoldBall {
public:
    bool displace = false;
    bool DisplaceBall() const override { return displace; }
};

class TestDisplaceBall : public engine::Component, public virel::IDisplaceBall {};

} // namespace vtest
