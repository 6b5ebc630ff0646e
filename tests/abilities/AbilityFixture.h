#pragma once
// A loaded open board with a team manager whose ability table names test
// templates, and pawns made the way the team manager makes them (Init with a
// character definition), so abilities run against real pawns.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/BoardFixture.h"

namespace vtest {

class AbilityFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(LoadOpenBoard());
        engine::GameObject* object = engine::GameObject::Create("Teams");
        teams = object->AddComponent<virel::TeamManager>();
        definitions = std::make_shared<virel::AbilityDefinitions>();
        definitions->SetTemplate(virel::AbilityTypes::None, "test/abilities/Empty");
        engine::Templates::Register("test/abilities/Empty", engine::Json{{"name", "Empty"},
                                                                         {"components", {{{"type", "AbilityComposition"}}}}});
        teams->SetAbilityDefinitions(definitions);
        character = std::make_shared<virel::CharacterDefAsset>();
        character->AP = 2;
        character->BaseHP = 3;
        character->BaseMovementRange = 3;
    }
    void TearDown() override {
        virel::AbilityEvents::ClearAllListeners();
        BoardFixture::TearDown();
    }

    // An ability template holding the named components (each {"type": ..., "fields": ...}).
    void RegisterAbility(virel::AbilityTypes type, const engine::Json& components) {
        const std::string name = "test/abilities/" + virel::ToString(type);
        engine::Templates::Register(name, engine::Json{{"name", virel::ToString(type)}, {"components", components}});
        definitions->SetTemplate(type, name);
    }

    // A pawn made by the team manager's steps: Init with the test definition, then registered.
    virel::PawnHandler* MakePawn(virel::TilePos tile, virel::Team team = virel::Team::Team1,
                                 virel::AbilityTypes ability = virel::AbilityTypes::None, bool registerOnBoard = true) {
        engine::GameObject* object = engine::GameObject::Create("Pawn");
        object->transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
        auto* pawn = object->AddComponent<virel::PawnHandler>();
        pawn->Init(virel::CharacterTypes::Lu, character.get(), team, ability, 1, tile, -1);
        if (registerOnBoard) {
            board->RegisterPawn(pawn, false);
        }
        return pawn;
    }

    virel::TeamManager* teams = nullptr;
    std::shared_ptr<virel::AbilityDefinitions> definitions;
    std::shared_ptr<virel::CharacterDefAsset> character;
};

} // namespace vtest
