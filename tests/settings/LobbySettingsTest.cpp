// The lobby's settings screen from the shipped interface scene, driven by pointer
// and keys: back from the display page with changes asks first, and what the
// player set is read again after a restart (the device store read anew).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Resolutions.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/MetaGame/VideoConfig.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "tests/support/TestSupport.h"
#include "game/MetaGame/LobbyFlowHandler.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Story/CreditsCanvasHandler.h"
#include "game/UI/Settings/KibraGamesPanel.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "engine/io/Application.h"
#include "engine/core/Archive.h"

namespace vtest {
namespace {

class LobbySettings : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        engine::Resolutions::SetHeadlessModes({{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}});
        engine::Resolutions::Set(1280, 720, false);
        engine::QualitySettings::SetVSyncCount(1);
        engine::QualitySettings::SetAntiAliasing(0);
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        states = services->AddComponent<virel::GameStateManager>();
        save = services->AddComponent<virel::SaveGameManager>();
        save->CreateNewSaveData(false);
        services->AddComponent<virel::GameSpeedManager>();
        engine::SceneManager::LoadScene("CanvasManager");
        Frames(3);
        ASSERT_TRUE(kestrel::Service<virel::CanvasManager>::IsValid());
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        sim.emplace();
        mouse = sim->AddMouse();
        sim->AddKeyboard();
        canvases->ShowFullSettings();  // the lobby's settings button
        Frames(1);
        ASSERT_NE(Current(), "none");
    }
    void TearDown() override {
        sim.reset();
        EngineTest::TearDown();
        virel::VirelInput::ResetForTests();
        engine::Resolutions::ResetForTests();
        engine::QualitySettings::ResetForTests();
    }

    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* found = canvases->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        engine::Transform* found = canvases->transform()->Find(path);
        return found != nullptr && found->gameObject()->activeInHierarchy();
    }
    void Click(const std::string& path) {
        engine::GameObject* object = Find(path);
        ASSERT_TRUE(object != nullptr && object->activeInHierarchy()) << path;
        ClickObject(object);
    }
    void ClickObject(engine::GameObject* object) {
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
    virel::ConfirmationPopup* Question() const {
        for (engine::Transform* child : canvases->transform()->children()) {
            if (auto* popup = child->gameObject()->GetComponent<virel::ConfirmationPopup>(); popup && !popup->IsClosing()) {
                return popup;
            }
        }
        return nullptr;
    }
    std::string Current() const {
        virel::GameScreenCanvas* current = canvases->CurrentScreenCanvas();
        return current == nullptr ? "none" : current->gameObject()->name();
    }
    std::string Resolution() const {
        return Find("FullSettings/Frame/Video/Resolution/Value")->GetComponent<engine::ui::Text>()->text();
    }

    virel::GameStateManager* states = nullptr;
    virel::SaveGameManager* save = nullptr;
    virel::CanvasManager* canvases = nullptr;
    std::optional<engine::InputSimulator> sim;
    engine::Mouse* mouse = nullptr;
};

TEST_F(LobbySettings, BackFromTheDisplayPageWithChangesAsksAndOnlyConfirmingApplies) {
    ASSERT_EQ(Current(), "FullSettings");
    Click("FullSettings/Frame/Main/VideoButton");
    ASSERT_TRUE(Shown("FullSettings/Frame/Video"));
    Click("FullSettings/Frame/Video/Resolution/Next");
    const std::string chosen = Resolution();
    ASSERT_NE(chosen, "1280x720");

    Escape();
    virel::ConfirmationPopup* question = Question();
    ASSERT_NE(question, nullptr) << "unapplied display changes are asked about";
    ClickObject(question->CloseButton()->gameObject());  // discard
    EXPECT_TRUE(Shown("FullSettings/Frame/Main"));
    EXPECT_EQ(engine::Window::width(), 1280) << "nothing applied";

    Click("FullSettings/Frame/Main/VideoButton");
    EXPECT_EQ(Resolution(), "1280x720") << "the dropped choice is gone";
    Click("FullSettings/Frame/Video/Resolution/Next");
    Click("FullSettings/Frame/Back");
    question = Question();
    ASSERT_NE(question, nullptr);
    ClickObject(question->ConfirmButton()->gameObject());
    EXPECT_TRUE(Shown("FullSettings/Frame/Main"));
    EXPECT_EQ(std::to_string(engine::Window::width()) + "x" + std::to_string(engine::Window::height()), chosen);

    Escape();  // back from the main page fades to the lobby
    for (int frame = 0; frame < 120 && Current() == "FullSettings"; ++frame) {
        Frames(1);
    }
    EXPECT_NE(Current(), "FullSettings");
}

TEST_F(LobbySettings, DeletingTheSaveAsksFirstAndOnlyConfirmingStartsAfresh) {
    save->saveData()->RunCount = 4;
    Click("FullSettings/Frame/Main/SaveDataButton");
    ASSERT_TRUE(Shown("FullSettings/Frame/SaveData"));
    Click("FullSettings/Frame/SaveData/Delete");
    virel::ConfirmationPopup* question = Question();
    ASSERT_NE(question, nullptr) << "deleting the save is asked about";
    ClickObject(question->CloseButton()->gameObject());
    EXPECT_EQ(save->saveData()->RunCount, 4) << "declining keeps the save";

    Click("FullSettings/Frame/SaveData/Delete");
    question = Question();
    ASSERT_NE(question, nullptr);
    ClickObject(question->ConfirmButton()->gameObject());
    EXPECT_EQ(save->saveData()->RunCount, 0) << "confirming starts a fresh save";
}

TEST_F(LobbySettings, WhatThePlayerSetIsReadAgainAfterARestart) {
    Click("FullSettings/Frame/Main/AudioButton");
    Click("FullSettings/Frame/Audio/Music/Decrement");
    Click("FullSettings/Frame/Audio/Mute/Box");
    Escape();  // leaving the page writes the settings
    Click("FullSettings/Frame/Main/VideoButton");
    Click("FullSettings/Frame/Video/VSync/Box");
    Click("FullSettings/Frame/Video/AntiAliasing/Next");
    Click("FullSettings/Frame/Video/Apply");
    Escape();

    engine::PlayerPrefs::Reload();  // as a new process reads the device store
    EXPECT_NEAR(virel::SettingsPref::MusicVolume(), 0.9f, 1e-5f);
    EXPECT_TRUE(virel::SettingsPref::Mute());
    EXPECT_EQ(virel::SettingsPref::VSyncCount(), 0) << "the applied display settings are kept on the device";
    EXPECT_EQ(virel::SettingsPref::AntiAliasing(), 2);
}

TEST_F(LobbySettings, DeletingTheSaveAsksThenStartsOverKeepingTheSettings) {
    save->RunShuffleData().ChapterIndex = 3;
    save->Roster().push_back(virel::CharacterTypes::Lu);
    virel::SettingsPref::SetColorBlindPreset(virel::ColorPreset::Preset2);
    Click("FullSettings/Frame/Main/SaveDataButton");
    ASSERT_TRUE(Shown("FullSettings/Frame/SaveData"));
    Click("FullSettings/Frame/SaveData/Delete");
    virel::ConfirmationPopup* question = Question();
    ASSERT_NE(question, nullptr);
    ClickObject(question->CloseButton()->gameObject());
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, 3) << "cancelled: nothing is lost";

    Click("FullSettings/Frame/SaveData/Delete");
    question = Question();
    ASSERT_NE(question, nullptr);
    ClickObject(question->ConfirmButton()->gameObject());
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, 0) << "a fresh record";
    EXPECT_TRUE(save->Roster().empty());
    EXPECT_EQ(virel::SettingsPref::ColorBlindPreset(), virel::ColorPreset::Preset2) << "the settings stay";
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->LobbyCanvas());
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

TEST_F(LobbySettings, DeletingTheSaveInTheLobbySendsThePlayerIntoTheTutorialRun) {
    auto* run = engine::GameObject::Find("GlobalServices")->AddComponent<virel::RunManager>();
    save->RunShuffleData().ChapterIndex = 2;
    // The lobby scene's flow: with the tutorial done it keeps the player in the lobby.
    auto* flow = engine::GameObject::Create("LobbyFlow")->AddComponent<virel::LobbyFlowHandler>();
    ASSERT_NE(flow, nullptr);
    Frames(5);
    ASSERT_TRUE(run->CurrentMapSceneName.empty()) << "no run starts while the tutorial is done";
    ASSERT_EQ(canvases->CurrentScreenCanvas(), canvases->LobbyCanvas());
    canvases->ShowFullSettings();  // the lobby's settings button
    Frames(1);

    Click("FullSettings/Frame/Main/SaveDataButton");
    Click("FullSettings/Frame/SaveData/Delete");
    virel::ConfirmationPopup* question = Question();
    ASSERT_NE(question, nullptr);
    ClickObject(question->ConfirmButton()->gameObject());
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, 0);
    EXPECT_TRUE(save->ActiveRunExists()) << "the tutorial run has started";
    EXPECT_FALSE(run->CurrentMapSceneName.empty()) << "and its first level is loading";
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

TEST_F(LobbySettings, TheStudioPageOffersCreditsAndTheLinksThisBuildHasAddressesForAndItsCreditsBlinkIntoTheEndCredits) {
    virel::CreditsCanvasHandler::ArrivedFromLobby = false;
    // This build has a legal page but no support page (blank counts as none).
    auto* studio = Find("FullSettings/Frame/Studio")->GetComponent<virel::KibraGamesPanel>();
    ASSERT_NE(studio, nullptr);
    const engine::Json addresses = {{"_customerSupportURL", "  "}, {"_customerLegalURL", "https://example.org/legal"}};
    engine::Archive reader = engine::Archive::Reader(addresses, "studio addresses");
    studio->Serialize(reader);
    std::vector<std::string> opened;
    engine::Application::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.empty() ? std::string() : argv.back());
        return true;
    });
    Click("FullSettings/Frame/Main/StudioButton");
    ASSERT_TRUE(Shown("FullSettings/Frame/Studio"));
    EXPECT_TRUE(Shown("FullSettings/Frame/Studio/Credits"));
    EXPECT_FALSE(Shown("FullSettings/Frame/Studio/Support")) << "no address, no button";
    EXPECT_TRUE(Shown("FullSettings/Frame/Studio/Legal"));
    for (const char* social : {"Twitter", "Facebook", "Instagram", "Discord", "Website"}) {
        EXPECT_FALSE(Shown(std::string("FullSettings/Frame/Studio/") + social)) << social << " stays hidden";
    }
    Click("FullSettings/Frame/Studio/Legal");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/legal"});
    engine::Application::SetLauncher({});
    {
        // Pressed anyway (the button is hidden), a blank address is logged and opens nothing.
        LogRecorder log;
        studio->OnURLButtonPressed(Find("FullSettings/Frame/Studio/Support")->GetComponent<virel::SettingsUIButton>());
        EXPECT_EQ(log.errors(), std::vector<std::string>{"URL passed for Support was: \"  \""});
        EXPECT_EQ(opened.size(), 1u);
    }
    Click("FullSettings/Frame/Studio/Credits");
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded("EndCredits")) << "not before the blink has covered the screen";
    bool loaded = false;
    for (int frame = 0; frame < 300 && !loaded; ++frame) {
        Frames(1);
        loaded = engine::SceneManager::IsSceneLoaded("EndCredits");
    }
    ASSERT_TRUE(loaded) << "the credits scene replaces the lobby";
    EXPECT_TRUE(virel::CreditsCanvasHandler::ArrivedFromLobby);
    virel::CreditsCanvasHandler::ArrivedFromLobby = false;
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

TEST_F(LobbySettings, TheDialogueLineQuestionIgnoresTheMenusCancelAndItsCloseButtonChoosesTheAlternative) {
    Click("FullSettings/Frame/Main/GameplayButton");
    struct Case {
        bool confirm;
        virel::ZorDialogueOptions stored;
    };
    for (const Case c : {Case{false, virel::ZorDialogueOptions::UseAlternativeZorLine},
                         Case{true, virel::ZorDialogueOptions::UseOriginalZorLine}}) {
        SCOPED_TRACE(c.confirm ? "confirmed" : "closed");
        virel::SettingsPref::SetZorDialogueOption(virel::ZorDialogueOptions::NotSeenZorDialogueOptions);
        Click("FullSettings/Frame/Gameplay/DialogueChoice");
        virel::ConfirmationPopup* question = Question();
        ASSERT_NE(question, nullptr);
        Escape();
        ASSERT_EQ(Question(), question) << "the menu's cancel leaves the question up";
        EXPECT_EQ(virel::SettingsPref::ZorDialogueOption(), virel::ZorDialogueOptions::NotSeenZorDialogueOptions);
        ClickObject(c.confirm ? question->ConfirmButton()->gameObject() : question->CloseButton()->gameObject());
        EXPECT_EQ(virel::SettingsPref::ZorDialogueOption(), c.stored);
        Frames(30);
        EXPECT_EQ(Question(), nullptr);
    }
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// Hidden assists leave no hole: the dialogue-choice button sits under the last shown row
// as it sits under the last assist when every row shows.
TEST_F(LobbySettings, TheGameplayPagesShownRowsCloseUpOverTheHiddenAssists) {
    const std::string page = "FullSettings/Frame/Gameplay/";
    const auto gapUnder = [&](const char* row) {
        const auto rowCorners = Find(page + row)->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        const auto button = Find(page + "DialogueChoice")->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return rowCorners[0].y - button[1].y;  // the row's bottom edge to the button's top edge
    };
    const auto openGameplay = [&] {
        Click("FullSettings/Frame/Main/GameplayButton");
        Frames(2);
        ASSERT_TRUE(Shown(page + "DialogueChoice"));
    };

    ASSERT_FALSE(save->IsTutorialCompleted());
    openGameplay();
    ASSERT_FALSE(Shown(page + "LastStand")) << "the assists wait for the tutorial";
    ASSERT_TRUE(Shown(page + "UIScale"));
    const float closedUp = gapUnder("UIScale");
    EXPECT_GT(closedUp, 0.0f) << "the button does not cover the row";

    Escape();
    ASSERT_FALSE(Shown(page + "DialogueChoice"));
    save->SetTutorialComplete();
    openGameplay();
    ASSERT_TRUE(Shown(page + "StartWithHPTile"));
    EXPECT_NEAR(gapUnder("StartWithHPTile"), closedUp, 0.5f) << "the same spacing under the last row";
    EXPECT_GT(gapUnder("UIScale"), closedUp + 100.0f) << "the four assists stand between them again";
}

} // namespace
} // namespace vtest
