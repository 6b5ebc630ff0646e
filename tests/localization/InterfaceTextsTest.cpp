// The shipped interface scene and the popups the game opens over it, read in
// another language: a label that still shows the same words as in English was
// built from a literal in the code or the data instead of a string table.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationSettings.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

class InterfaceTexts : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        services->AddComponent<virel::GameStateManager>();
        services->AddComponent<virel::SaveGameManager>()->CreateNewSaveData(false);
        services->AddComponent<virel::GameSpeedManager>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        virel::VirelInput::ResetForTests();
    }

    // The interface as the game makes it once the language is chosen: the scene and every popup.
    void BuildIn(const char* code) {
        ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale(code));
        engine::SceneManager::LoadScene("CanvasManager");
        Frames(3);
        ASSERT_TRUE(kestrel::Service<virel::CanvasManager>::IsValid());
        root = kestrel::Service<virel::CanvasManager>::Instance()->transform();
        for (const char* popup : {"AllyLevelUpPopup", "AllyRecruitPopup", "ChooseAbilityPopup", "MainLevelUpPopup",
                                  "ReceiveAbilityPopup", "ShortcutChoicePopup", "ConfirmationPopup", "ConflictAlertPopup",
                                  "SensitiveLineQuestion", "AbilityDescription", "FirstTimeSplash"}) {
            const engine::TemplateAsset* asset = engine::Templates::Find(std::string("ui/") + popup);
            ASSERT_NE(asset, nullptr) << popup;
            engine::Templates::Instantiate(*asset, root);
        }
        Frames(2);
    }

    // Every text below the given objects, shown or not, by its object's path.
    static std::map<std::string, std::string> TextsBelow(const std::vector<engine::Transform*>& roots) {
        std::map<std::string, std::string> texts;
        std::function<void(engine::Transform*, const std::string&)> walk = [&](engine::Transform* at, const std::string& path) {
            if (auto* text = at->gameObject()->GetComponent<virel::VirelText>()) {
                texts[path] = text->text();
            }
            for (engine::Transform* child : at->children()) {
                walk(child, path + "/" + child->gameObject()->name());
            }
        };
        for (engine::Transform* at : roots) {
            walk(at, at->gameObject()->name());
        }
        return texts;
    }
    std::map<std::string, std::string> Texts() const { return TextsBelow({root}); }
    // A scene's texts, the scene loaded after the language is chosen.
    std::map<std::string, std::string> SceneTexts(const char* scene, const char* code) {
        EXPECT_TRUE(engine::LocalizationSettings::SetSelectedLocale(code));
        engine::SceneManager::LoadScene(scene);
        Frames(2);
        std::vector<engine::Transform*> roots;
        for (engine::GameObject* object : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
            roots.push_back(object->transform());
        }
        return TextsBelow(roots);
    }
    static void ExpectTranslated(const std::map<std::string, std::string>& english,
                                 const std::map<std::string, std::string>& shown) {
        // Written the same in every language: the game's title, words shared by these languages,
        // the names of libraries and the names printed on the gamepads' buttons.
        static const std::set<std::string> international = {
            "VIREL", "Virel", "Design", "Discord", "Facebook", "Instagram", "Twitter", "Memoria", "Info", "OK", "Cloud", "Pause",
            "Normal", "Options", "Menu", "View", "Touchpad", "+ ▼ / View", "+ ▼ / Touchpad",
            "SDL2, Bullet, FFmpeg, HarfBuzz, FreeType, FriBidi", "GLM, nlohmann-json, Dear ImGui, stb, GoogleTest"};
        static const std::regex word("[A-Za-z]{3,}");
        for (const auto& [path, text] : english) {
            const auto other = shown.find(path);
            if (other != shown.end() && other->second == text && !international.contains(text) &&
                std::regex_search(text, word)) {
                ADD_FAILURE() << path << " still reads \"" << text << "\"";
            }
        }
    }

    engine::Transform* root = nullptr;
};

TEST_F(InterfaceTexts, NoLabelKeepsItsEnglishWordsInAnotherLanguage) {
    BuildIn("en");
    const std::map<std::string, std::string> english = Texts();
    ASSERT_GT(english.size(), 50u);
    for (const char* code : {"fr", "es", "de", "ar"}) {
        SCOPED_TRACE(code);
        BuildIn(code);
        ExpectTranslated(english, Texts());
    }
}

TEST_F(InterfaceTexts, TheCreditsAndTheIntroSpeakTheChosenLanguage) {
    for (const char* scene : {"EndCredits", "IntroVideo"}) {
        const std::map<std::string, std::string> english = SceneTexts(scene, "en");
        ASSERT_FALSE(english.empty()) << scene;
        for (const char* code : {"fr", "es", "de", "ar"}) {
            SCOPED_TRACE(std::string(scene) + " in " + code);
            ExpectTranslated(english, SceneTexts(scene, code));
        }
    }
}

} // namespace
} // namespace vtest
