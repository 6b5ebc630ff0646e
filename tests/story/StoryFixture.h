#pragma once
// The story scenes as the run loads them: alone, over a save record, a run
// service and analytics, with the player's touches from the input simulator.
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class StoryScene : public MatchHarness {
protected:
    static constexpr const char* kVariantScene = "StoryVariant";
    static constexpr int kSleepBefore = 30;

    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        AddRunService();
        AddAnalyticsService();
        engine::Screen::SetSleepTimeout(kSleepBefore);
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        engine::SceneManager::UnregisterBuilder(kVariantScene);
        engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
        sim.reset();
        MatchHarness::TearDown();
    }

    // The shipped scene, with its objects' description changed first by `change` when given.
    void LoadStory(const std::string& scene, const std::function<void(engine::Json&)>& change = nullptr) {
        std::string name = scene;
        if (change) {
            std::ifstream file(std::string(VIREL_DATA_DIR) + "/scenes/" + scene + ".json");
            engine::Json objects = engine::Json::parse(file)["objects"];
            change(objects);
            engine::SceneManager::RegisterBuilder(kVariantScene, [objects](engine::Scene& built) {
                for (const engine::Json& object : objects) {
                    engine::Templates::Build(object, "story variant", nullptr, &built);
                }
            });
            name = kVariantScene;
        }
        engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
        Frames(1);
    }
    // The fields of the first component of that type on the scene's first object.
    static engine::Json& HandlerFields(engine::Json& objects, const std::string& type) {
        for (engine::Json& component : objects[0]["components"]) {
            if (component["type"] == type) {
                return component["fields"];
            }
        }
        ADD_FAILURE() << "no " << type;
        return objects[0];
    }

    // The run went on: it moved to its next level and started loading it.
    bool RunContinued() const { return !run->CurrentMapSceneName.empty(); }

    static glm::vec2 CentreOf(engine::Component* element) {
        auto* rect = element->gameObject()->GetComponent<engine::ui::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    void Tap(glm::vec2 at) {
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    int Posts(const std::string& event) const {
        int count = 0;
        for (const engine::AudioRecord& record : engine::Audio::recorder()->posts()) {
            count += record.name == event ? 1 : 0;
        }
        return count;
    }
    int Analytics(const std::string& event) const {
        int count = 0;
        for (const std::string& name : analyticsEvents) {
            count += name == event ? 1 : 0;
        }
        return count;
    }
    static int Seconds(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

    std::optional<engine::InputSimulator> sim;
};

} // namespace vtest
