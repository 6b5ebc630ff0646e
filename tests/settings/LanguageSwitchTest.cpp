// Choosing a language on the lobby's settings page, by pointer and keys on the
// shipped interface scene: the lobby speaks it at once, the choice outlives a
// restart, and Arabic is laid out right to left with joined letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

class LanguageSwitch : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartGame();
    }
    void TearDown() override {
        sim.reset();
        EngineTest::TearDown();
        virel::VirelInput::ResetForTests();
    }

    // What a launch does before the lobby shows: the services, the stored settings, the interface scene.
    void StartGame() {
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        services->AddComponent<virel::GameStateManager>();
        services->AddComponent<virel::SaveGameManager>()->CreateNewSaveData(false);
        services->AddComponent<virel::GameSpeedManager>();
        virel::SettingsPref::Load();
        engine::SceneManager::LoadScene("CanvasManager");
        Frames(3);
        ASSERT_TRUE(kestrel::Service<virel::CanvasManager>::IsValid());
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        sim.emplace();
        mouse = sim->AddMouse();
        sim->AddKeyboard();
        canvases->ShowLobby();
        Frames(2);
    }
    // The engine goes away with everything in memory; only the device's files stay.
    void Restart() {
        sim.reset();
        const std::string persistent = engine::Application::persistentDataPath();
        _engine.reset();
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(persistent);
        engine::PlayerPrefs::Reload();
        _engine = std::make_unique<engine::Engine>();
        ASSERT_EQ(engine::LocalizationSettings::SelectedLocale().code, "en") << "a new process starts in the default";
        StartGame();
    }

    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* found = canvases->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    engine::GameObject* InLobby(const std::string& path) const {
        engine::Transform* found = canvases->LobbyCanvas()->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    std::string LobbyLabel(const std::string& button) const {
        engine::GameObject* label = InLobby("Buttons/" + button);
        auto* text = label != nullptr ? label->GetComponentInChildren<virel::VirelText>() : nullptr;
        return text != nullptr ? text->text() : "";
    }
    void ClickObject(engine::GameObject* object) {
        ASSERT_TRUE(object != nullptr && object->activeInHierarchy());
        const auto corners = object->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        sim->MoveMouse(glm::vec2(corners[0] + corners[2]) * 0.5f);
        Frames(1);
        sim->Press(mouse->leftButton());
        Frames(1);
        sim->Release(mouse->leftButton());
        Frames(2);
    }
    void Escape() {
        sim->PressKey(engine::Key::Escape);
        Frames(1);
        sim->ReleaseKey(engine::Key::Escape);
        Frames(1);
    }
    std::string Current() const {
        virel::GameScreenCanvas* current = canvases->CurrentScreenCanvas();
        return current == nullptr ? "none" : current->gameObject()->name();
    }
    // From the lobby: settings, the language page, the language's button.
    void ChooseLanguage(const std::string& code) {
        ClickObject(InLobby("Buttons/SettingsButton"));
        for (int frame = 0; frame < 120 && Current() != "FullSettings"; ++frame) {
            Frames(1);
        }
        ASSERT_EQ(Current(), "FullSettings");
        ClickObject(Find("FullSettings/Frame/Main/LanguagesButton"));
        ClickObject(Find("FullSettings/Frame/Languages/View/Content/Language_" + code));
    }
    void BackToLobby() {
        Escape();  // the language page to the main page
        Escape();  // the main page fades to the lobby
        for (int frame = 0; frame < 120 && Current() != canvases->LobbyCanvas()->gameObject()->name(); ++frame) {
            Frames(1);
        }
        ASSERT_EQ(canvases->CurrentScreenCanvas(), canvases->LobbyCanvas());
    }

    virel::CanvasManager* canvases = nullptr;
    std::optional<engine::InputSimulator> sim;
    engine::Mouse* mouse = nullptr;
};

TEST_F(LanguageSwitch, EachLanguageRenamesTheLobbyAtOnceAndOutlivesARestart) {
    ASSERT_EQ(LobbyLabel("StartButton"), "New run");
    struct Case {
        const char* code;
        const char* newRun;
        const char* settings;
    };
    const Case cases[] = {{"fr", "Nouvelle partie", "Options"},
                          {"es", "Nueva partida", "Ajustes"},
                          {"de", "Neuer Lauf", "Optionen"},
                          {"ar", "جولة جديدة", "الإعدادات"},
                          {"en", "New run", "Settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ChooseLanguage(c.code);
        EXPECT_EQ(engine::LocalizationSettings::SelectedLocale().code, c.code);
        EXPECT_EQ(Find("FullSettings/Frame/Languages/Title")->GetComponentInChildren<virel::VirelText>()->text(),
                  engine::LocalizationSettings::GetLocalizedString("SettingsTable", "panel_languages"))
            << "the page itself follows";
        BackToLobby();
        EXPECT_EQ(LobbyLabel("StartButton"), c.newRun);
        EXPECT_EQ(LobbyLabel("SettingsButton"), c.settings);
    }

    ChooseLanguage("de");
    BackToLobby();
    Restart();
    EXPECT_EQ(engine::LocalizationSettings::SelectedLocale().code, "de") << "the stored choice is read at start";
    EXPECT_EQ(LobbyLabel("StartButton"), "Neuer Lauf");
    EXPECT_EQ(LobbyLabel("QuitButton"), "Beenden");
}

TEST_F(LanguageSwitch, ArabicLabelsAreRightAlignedAndShapedRightToLeft) {
    ChooseLanguage("ar");
    Escape();
    ClickObject(Find("FullSettings/Frame/Main/AudioButton"));
    auto* header = Find("FullSettings/Frame/Audio/Music/Header")->GetComponent<virel::VirelText>();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->text(), "الموسيقى");
    EXPECT_EQ(header->settings().alignment, engine::TextAlignment::Right) << "the designer's left becomes right";
    EXPECT_EQ(header->settings().direction, engine::TextDirection::RightToLeft);

    const engine::TextLayoutResult& laid = header->layoutResult();
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_TRUE(laid.lines[0].rightToLeft);
    const glm::vec2 box = header->gameObject()->GetComponent<engine::ui::RectTransform>()->size();
    EXPECT_NEAR(laid.lines[0].left + laid.lines[0].width, box.x, 2.0f) << "the line ends at the box's right edge";

    // The first letter in reading order sits rightmost, and a letter inside the
    // word takes its joined form, not the form it has standing alone.
    const engine::GlyphQuad* first = nullptr;
    const engine::GlyphQuad* seen = nullptr;  // "س", the fifth letter, bytes 8-9
    for (const engine::GlyphQuad& quad : laid.quads) {
        first = quad.sourceIndex == 0 ? &quad : first;
        seen = quad.sourceIndex == 8 ? &quad : seen;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(seen, nullptr);
    for (const engine::GlyphQuad& quad : laid.quads) {
        EXPECT_LE(quad.max.x, first->max.x + 0.5f);
    }
    engine::TextSettings alone = header->settings();
    alone.autoSize = false;
    alone.fontSize = laid.fontSize;
    const engine::TextLayoutResult isolated = engine::LayoutText("س", alone, glm::vec2(0.0f));
    ASSERT_EQ(isolated.quads.size(), 1u);
    EXPECT_NE(isolated.quads[0].uvMin, seen->uvMin) << "the joined form is another glyph";
    const engine::TextLayoutResult starting = engine::LayoutText("سيف", alone, glm::vec2(0.0f));
    const auto initial = std::find_if(starting.quads.begin(), starting.quads.end(),
                                      [](const engine::GlyphQuad& quad) { return quad.sourceIndex == 0; });
    ASSERT_NE(initial, starting.quads.end());
    EXPECT_EQ(initial->uvMin, seen->uvMin) << "after a letter that does not join, it takes the word-initial form";
}

} // namespace
} // namespace vtest
