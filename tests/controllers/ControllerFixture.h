#pragma once
// A running match for the player's controllers: the heroine on (1, 3) with
// the ball, one training dummy of 1 hit point on (4, 3), the scene's aim line,
// path line and player input controller at hand.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Controllers/AimLineRenderer.h"
#include "game/Controllers/PathLineRenderer.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class ControllerMatch : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {virel::CharacterTypes::Virel};
        const engine::Json level = engine::Json::parse(R"({
            "PlayerStartTiles": [[1, 3]],
            "OpponentStartTiles": [[4, 3]],
            "OpponentTeams": [{"Team": ["DummyOneHP"]}],
            "BallTiles": []})");
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        // The map's ground and its far wall.
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
        thrower = FirstOf(virel::Team::Team1);
        target = FirstOf(virel::Team::Team2);
        ASSERT_NE(thrower, nullptr);
        ASSERT_NE(target, nullptr);
        thrower->HoldBall();

        engine::GameObject* aimObject = engine::GameObject::Find("AimLine");
        ASSERT_NE(aimObject, nullptr);
        aimLine = aimObject->GetComponent<virel::AimLineRenderer>();
        engine::GameObject* pathObject = engine::GameObject::Find("PathLine");
        ASSERT_NE(pathObject, nullptr);
        pathLine = pathObject->GetComponent<virel::PathLineRenderer>();
        ASSERT_TRUE(kestrel::Service<virel::PlayerInputController>::IsValid());
        controller = kestrel::Service<virel::PlayerInputController>::Instance();
        ASSERT_NE(aimLine, nullptr);
        ASSERT_NE(pathLine, nullptr);
    }


    virel::PawnHandler* thrower = nullptr;
    virel::PawnHandler* target = nullptr;
    virel::AimLineRenderer* aimLine = nullptr;
    virel::PathLineRenderer* pathLine = nullptr;
    virel::PlayerInputController* controller = nullptr;
};

} // namespace vtest
