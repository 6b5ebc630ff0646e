#pragma once
// A shipped boss scene loaded headless with a save record whose run stands at a
// chosen chapter and level, the scene's script fields patchable, and the
// computer playing the player's side when a test asks for it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/HealingTile.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/BossLevelScript.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "tests/support/MatchHarness.h"

namespace bosstest {

using virel::BossLevelScript;
using virel::CharacterTypes;
using virel::MatchManager;
using virel::PawnHandler;
using virel::SaveData;
using virel::Team;
using State = virel::SaveData::LevelDialogState;

constexpr int kChapter = 2;
constexpr int kLevel = 5;

class BossScene : public vtest::MatchHarness {
protected:
    using Patch = std::function<void(engine::Json& scriptFields)>;

    // The save record for a run at kChapter, kLevel with the heroine and one ally.
    void MakeSave() {
        AddSaveService();
        save->saveData()->RunShufflerData.ChapterIndex = kChapter;
        save->saveData()->RunShufflerData.LevelIndex = kLevel;
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Jayce, CharacterTypes::Charlie};
    }

    // The scene as shipped (script fields patched), on the record made before; false when it did not load.
    bool LoadScene(const std::string& sceneName, const Patch& patch = nullptr, const Patch& levelPatch = nullptr) {
        if (save == nullptr) {
            MakeSave();
        }
        std::optional<engine::Json> scene = engine::Resources::LoadJson("scenes/" + sceneName);
        if (!scene) {
            return false;
        }
        engine::Json levelFields;
        extraLevelObjects = engine::Json::array();
        for (engine::Json object : (*scene)["objects"]) {
            if (object.value("name", "") == "Level") {
                levelFields = object["components"][0]["fields"];
                if (levelPatch) {
                    levelPatch(levelFields);
                }
                continue;
            }
            if (object.value("name", "") == "LevelScript" && patch) {
                patch(object["components"][0]["fields"]);
            }
            extraLevelObjects.push_back(object);
        }

        events.clear();
        match = nullptr;
        if (!LoadMatch(levelFields)) {
            return false;
        }
        Frames(2);  // the script's own set-up runs in the frames after the match's
        return true;
    }

    static BossLevelScript* Script() {
        engine::GameObject* object = engine::GameObject::Find("LevelScript");
        return object ? object->GetComponent<BossLevelScript>() : nullptr;
    }

    // The computer plays the player's team from now on, with walls that keep every ball near the board.
    void ComputerPlaysThePlayer() {
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(60.0f, 0.2f, 60.0f));
        AddBox(glm::vec3(-0.6f, 2.0f, 3.5f), glm::vec3(0.2f, 4.0f, 8.4f));
        AddBox(glm::vec3(7.6f, 2.0f, 3.5f), glm::vec3(0.2f, 4.0f, 8.4f));
        AddBox(glm::vec3(3.5f, 2.0f, -0.6f), glm::vec3(8.4f, 4.0f, 0.2f));
        AddBox(glm::vec3(3.5f, 2.0f, 7.6f), glm::vec3(8.4f, 4.0f, 0.2f));
        engine::Engine::BuildScope scope(eng());
        const engine::Json controller = {
            {"name", "PlayerSideAI"},
            {"components", {{{"type", "GoalOrientedAIController"}, {"fields", {{"_teamToControl", 0}}}}}}};
        engine::Templates::Build(controller, "boss fight test", nullptr, match->gameObject()->scene());
    }

    std::vector<CharacterTypes> Team2Types() const {
        std::vector<CharacterTypes> types;
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            types.push_back(pawn->CharacterType);
        }
        return types;
    }

    int HealingTiles() const {
        return static_cast<int>(std::count_if(board->ActivatableTiles().begin(), board->ActivatableTiles().end(),
                                              [](const auto& tile) { return tile && dynamic_cast<virel::HealingTile*>(tile.get()); }));
    }

    // The recruitment popup a won outro shows, closed as its close button does; false when none came.
    bool CloseRecruitPopup() {
        virel::AllyRecruitScreen* popup = nullptr;
        if (!RunUntil([&] { return (popup = eng().FindObjectOfType<virel::AllyRecruitScreen>()) != nullptr; }, 1800)) {
            return false;
        }
        popup->OnCloseButtonClicked();
        return true;
    }

    bool Concluded() const { return match != nullptr && match->CurrentState() == MatchManager::State::Concluded; }

    SaveData::LevelDialogData LevelRecord() const {
        SaveData::LevelDialogData record;
        save->GetLevelDialogData(kChapter, kLevel, record);
        return record;
    }
};

} // namespace bosstest
