#pragma once
// Test components implementing the movement hooks, put on a child of a pawn
// the way an ability composition carries them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IDisplaceBall.h"
#include "game/Core/Abilities/IMovementAugmentation.h"
#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/Abilities/IPathingTraversal.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace vtest {

class TestSpeedBuff : public engine::Component, public virel::IMovementSpeedBuff {
public:
    int extra = 1;
    int GetMovementSpeed() override { return extra; }
};

class TestAugmentation : public engine::Component, public virel::IMovementAugmentation {
public:
    std::vector<virel::TilePos> tiles;
    const std::vector<virel::TilePos>& GetMovementTiles(virel::PawnHandler*) override { return tiles; }
};

class TestTraversal : public engine::Component, public virel::IPathingTraversal {
public:
    int range = 5;
    bool ignore = true;
    int GetMovementRange() override { return range; }
    bool GetIgnoreObstacles() override { return ignore; }
};

class TestCannotHold : public engine::Component, public virel::ICannotHoldBall {
public:
    bool displace = false;
    bool DisplaceBall() const override { return displace; }
};

class TestDisplaceBall : public engine::Component, public virel::IDisplaceBall {};

// A new child object of the pawn carrying T.
template <typename T>
T* GiveAbility(virel::PawnHandler* pawn) {
    engine::GameObject* child = engine::GameObject::Create("Ability");
    child->transform()->SetParent(pawn->transform(), false);
    return child->AddComponent<T>();
}

} // namespace vtest
