#pragma once
// What the screenshot programs share: the window they draw into, the save service, a match on a
// named level and the player's first turn in it.
#include <cstdio>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "tests/support/HelperProgram.h"

namespace vtest::helper {

// Opens the game's window, runs body(engine) with a drawing engine and closes the window once the
// engine is gone. A window that does not open is told under the program's name and ends with 1.
template <class Body>
int RunInWindow(const char* program, Body body) {
    std::string reason;
    if (!engine::Window::Open("Virel", 1280, 720, &reason)) {
        std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
        return 1;
    }
    int status = 0;
    {
        engine::Engine engine;
        engine.CreateSystem<engine::RenderSystem>();
        status = body(engine);
    }
    engine::Window::Close();
    return status;
}

// The services object that outlives scene loads, with a save manager on a fresh record.
inline virel::SaveGameManager* AddFreshSaveService() {
    engine::GameObject* services = engine::GameObject::Create("GlobalServices");
    engine::DontDestroyOnLoad(services);
    auto* save = services->AddComponent<virel::SaveGameManager>();
    save->CreateNewSaveData(false);
    return save;
}

// A level scene holding only the level asset, with the match scene loaded over it.
inline void LoadMatchOn(const std::string& levelAsset) {
    const engine::Json level = {{"name", "Level"},
                                {"components", {{{"type", "LevelData"}, {"fields", {{"_levelAsset", levelAsset}}}}}}};
    engine::SceneManager::RegisterBuilder("CaptureLevel", [level](engine::Scene& scene) {
        engine::Templates::Build(level, "capture level", nullptr, &scene);
    });
    engine::SceneManager::LoadScene("CaptureLevel", engine::LoadSceneMode::Single);
    engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
}

// Waits for the loaded match to set up, starts it and waits for the player's first turn with the
// interface up. Null once the turn is on, else the step that never came.
inline const char* StartPlayersFirstTurn(engine::Engine& engine) {
    if (!RunUntil(engine, [] { return kestrel::Service<virel::MatchManager>::IsValid() &&
                                      kestrel::Service<virel::MatchManager>::Instance()->IsSetupFullyCompleted; },
                  120)) {
        return "the match never set up";
    }
    virel::MatchManager* match = kestrel::Service<virel::MatchManager>::Instance();
    match->StartMatch();
    if (!RunUntil(engine, [&] { return match->CurrentState() == virel::MatchManager::State::Match &&
                                       !match->IsTurnChangeInProgress && match->CurrentActiveTeam() == virel::Team::Team1 &&
                                       kestrel::Service<virel::CanvasManager>::IsValid(); },
                  600)) {
        return "the player's first turn never started";
    }
    return nullptr;
}

// The player's pawn of that character, the last one listed where there are several; null if none.
inline virel::PawnHandler* PlayerPawnOf(virel::CharacterTypes character) {
    virel::PawnHandler* found = nullptr;
    for (virel::PawnHandler* pawn : kestrel::Service<virel::TeamManager>::Instance()->GetTeamList(virel::Team::Team1)) {
        if (pawn->CharacterType == character) {
            found = pawn;
        }
    }
    return found;
}

// One finger down and up again, a frame each.
inline void Tap(engine::Engine& engine, engine::InputSimulator& sim, glm::vec2 at) {
    sim.BeginTouch(1, at);
    engine.RunFrames(1, 1.0f / 60.0f);
    sim.EndTouch(1, at);
    engine.RunFrames(1, 1.0f / 60.0f);
}

} // namespace vtest::helper
