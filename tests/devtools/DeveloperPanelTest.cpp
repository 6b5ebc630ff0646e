// The developer panel over the debug console: its set-up, opening and sliding, the Scenes tab,
// its rows, the queued log filters and the edge swipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "kestrel/developer-panel/DebugConsole.h"
#include "kestrel/developer-panel/DeveloperPanel.h"
#include "kestrel/developer-panel/DeveloperPanelSwipeController.h"
#include "tests/support/TestSupport.h"

namespace {

using kestrel::DebugConsole;
using kestrel::DeveloperPanel;
using kestrel::DeveloperPanelSwipeController;
using State = DeveloperPanelSwipeController::DevPanelInputState;
using Phase = DeveloperPanelSwipeController::TouchPhase;

class Panel : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeveloperPanel::settings = kestrel::DeveloperPanelSettings{};
        engine::GameObject* camera = engine::GameObject::Create("Camera");
        camera->SetTag("MainCamera");  // touches are tracked only while there is a main camera
        camera->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        DebugConsole::Instance().HidePanel();
        EngineTest::TearDown();
        DeveloperPanel::settings = kestrel::DeveloperPanelSettings{};
    }
    DeveloperPanel* Make(kestrel::DevPanelTriggerOption trigger = kestrel::DevPanelTriggerOption::ConsoleDefault) {
        kestrel::DeveloperPanelSettings tuning;
        tuning.triggerOption = trigger;
        DeveloperPanel* panel = DeveloperPanel::CreatePanel(tuning);
        Frames(2);  // started, then the first update finishes the set-up
        return panel;
    }
    static std::vector<std::string> Labels(kestrel::BaseTabController& tab) {
        std::vector<std::string> labels;
        for (int i = 0; i < tab.rowCount(); ++i) {
            if (auto* text = dynamic_cast<kestrel::PanelText*>(tab.RowAt(i))) {
                labels.push_back("text:" + text->text);
            } else if (auto* button = dynamic_cast<kestrel::PanelButton*>(tab.RowAt(i))) {
                labels.push_back(button->label);
            }
        }
        return labels;
    }
};

TEST_F(Panel, SetUpLeavesItClosedAndOpenCloseAndToggleFollowTheConsole) {
    DeveloperPanel* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(DeveloperPanel::Instance(), panel);
    EXPECT_EQ(panel->loadState(), DeveloperPanel::LoadState::DONE_SETUP);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(DebugConsole::Instance().IsPanelVisible());
    const std::vector<std::string> keys = DebugConsole::Instance().TabKeys();
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 4, keys.end()),
              (std::vector<std::string>{"Scenes", "Cheats", "Languages"}));

    panel->Open();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(DebugConsole::Instance().IsPanelVisible());
    EXPECT_EQ(panel->contentOffset(), 0.0f) << "fully shown";
    panel->Close();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(DebugConsole::Instance().IsPanelVisible());
    panel->Toggle();
    EXPECT_TRUE(panel->isOpen());
    DebugConsole::Instance().HidePanel();  // the console hides itself for any reason
    EXPECT_FALSE(panel->isOpen());

    panel->SetShownScalar(0.25f);
    EXPECT_FLOAT_EQ(panel->contentOffset(), -0.75f * engine::Screen::width() / 2.0f);
    panel->SetShownScalar(3.0f);
    EXPECT_EQ(panel->contentOffset(), 0.0f) << "clamped to 1";
}

TEST_F(Panel, TheScenesTabSplitsTestScenesAndItsButtonsNameTheirOwnPath) {
    DeveloperPanel* panel = Make();
    panel->BuildScenesTab({"Lobby", "Level_OpenField"}, {"scenes/Lobby", "scenes/Level_OpenField"});
    EXPECT_EQ(Labels(panel->scenesTabController()),
              (std::vector<std::string>{"text:LOAD SCENE", "Lobby", "Level_OpenField", "text:TEST SCENES"}))
        << "no test scene: the heading stands alone";

    panel->BuildScenesTab({"Lobby", "PhysicsTestScene"}, {"scenes/Lobby", "tests/PhysicsTestScene"});
    EXPECT_EQ(Labels(panel->scenesTabController()),
              (std::vector<std::string>{"text:LOAD SCENE", "Lobby", "text:TEST SCENES", "PhysicsTestScene"}));
    std::string loadedName;
    std::string loadedPath;
    panel->OnSceneLoad.Add(this, [&](const std::string& name, const std::string& path) {
        loadedName = name;
        loadedPath = path;
    });
    auto* button = dynamic_cast<kestrel::PanelButton*>(panel->scenesTabController().RowAt(3));
    ASSERT_NE(button, nullptr);
    button->onClick();
    EXPECT_EQ(loadedName, "PhysicsTestScene");
    EXPECT_EQ(loadedPath, "tests/PhysicsTestScene");
    EXPECT_TRUE(panel->isOpen()) << "the button toggled the closed panel";
}

TEST_F(Panel, RowsOnTheCheatsTabAndFiltersGivenBeforeTheLogTabExists) {
    DeveloperPanel* panel = DeveloperPanel::CreatePanel(kestrel::DeveloperPanelSettings{});
    panel->AddLogFilterOption("Audio");  // before the set-up has finished: queued, not lost
    Frames(2);
    const std::vector<std::string>& options = DebugConsole::Instance().filterOptions();
    EXPECT_NE(std::find(options.begin(), options.end(), "Audio"), options.end());

    kestrel::FloatValueConfig* slider = panel->AddSlider(1.26f, 0.0f, 2.0f, "Ball speed", DeveloperPanel::Tab::Scenes);
    EXPECT_EQ(slider->valueDisplay, "1.3") << "one decimal";
    slider->SetValue(1.0f);
    EXPECT_EQ(slider->valueDisplay, "1.0");
    kestrel::PanelDropDown* dropDown = panel->AddDropDown("Locale", {"en", "fr", "ar"}, 2, &panel->cheatsTabController());
    EXPECT_EQ(dropDown->value, 2);
    EXPECT_EQ(panel->cheatsTabController().rowCount(), 2) << "the short forms use the Cheats tab whatever the tab";
    panel->DeleteAllChildrensInTab(DeveloperPanel::Tab::Cheats);
    EXPECT_EQ(panel->cheatsTabController().rowCount(), 0);
}

class Swipe : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        panel = Make(kestrel::DevPanelTriggerOption::SwipeController);
        swipe = panel->swipeController();
        ASSERT_NE(swipe, nullptr);
        Frames(1);
    }
    // Fingers 1 and 2 pressed at (x, 0.5) and moved to (x + dx, 0.5).
    void Drag(int fingers, float x, float dx) {
        for (int f = 1; f <= fingers; ++f) {
            swipe->HandleTouch(f, Phase::Began, {x, 0.5f});
        }
        for (int f = 1; f <= fingers; ++f) {
            swipe->HandleTouch(f, Phase::Moved, {x + dx, 0.5f});
        }
        swipe->Step(0.0f);  // the drag starts
        swipe->Step(0.0f);  // and follows the fingers while they stay
    }
    void Lift(int fingers, float x) {
        for (int f = 1; f <= fingers; ++f) {
            swipe->HandleTouch(f, Phase::Ended, {x, 0.5f});
        }
        swipe->Step(0.0f);
    }
    DeveloperPanel* panel = nullptr;
    DeveloperPanelSwipeController* swipe = nullptr;
};

TEST_F(Swipe, OnlyEnoughFingersNearTheLeftEdgeMovingFarEnoughStartADrag) {
    struct Case {
        int fingers;
        float startX;
        float dx;
        State expected;
    };
    const Case cases[] = {
        {1, 0.05f, 0.3f, State::PanelHidden},
        {2, 0.2f, 0.3f, State::PanelHidden},
        {2, 0.1f, 0.04f, State::PanelHidden},
        {2, 0.1f, 0.05f, State::PanelDragging},
    };
    for (const Case& c : cases) {
        swipe->ClearTouches();
        Drag(c.fingers, c.startX, c.dx);
        EXPECT_EQ(swipe->state(), c.expected) << c.fingers << " fingers from " << c.startX << " by " << c.dx;
    }
}

TEST_F(Swipe, ReleasingRightOfTheMiddleSlidesOpenAndLeftOfItCloses) {
    Drag(2, 0.05f, 0.45f);  // to x 0.5: progress 0.5
    ASSERT_EQ(swipe->state(), State::PanelDragging);
    swipe->Toggle();
    EXPECT_EQ(swipe->state(), State::PanelDragging) << "toggling mid-drag does nothing";
    Lift(2, 0.5f);
    EXPECT_EQ(swipe->state(), State::PanelShowing);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(swipe->transitioning());
    // The eased slide stops exactly at the target once within 0.05 of it.
    int steps = 0;
    while (swipe->transitioning() && steps < 100) {
        swipe->Step(1.0f / 60.0f);
        ++steps;
        if (swipe->transitioning()) {
            EXPECT_GT(1.0f - swipe->currentScaler(), 0.05f);
        }
    }
    EXPECT_EQ(swipe->currentScaler(), 1.0f);
    EXPECT_LT(steps, 100);

    swipe->ClearTouches();
    Drag(2, 0.05f, 0.44f);  // to x 0.49: progress 0.51
    Lift(2, 0.49f);
    EXPECT_EQ(swipe->state(), State::PanelHidden);
    EXPECT_FALSE(panel->isOpen());
}

} // namespace
