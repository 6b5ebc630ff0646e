#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/EnhancedTouchSupport.h"
#include "engine/input/EventSystem.h"
#include "game/Core/Input/VirelInput.h"
#include "tests/input/InputTestSupport.h"

namespace {

using engine::GameObject;
using engine::Key;
using virel::VirelInput;
using MatchState = VirelInput::MatchState;

class FakePopup : public engine::Component, public virel::IPopup {
public:
    GameObject* GetDefaultSelection() override { return nullptr; }
};

class VirelInputTest : public vtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        VirelInput::ResetForTests();
        engine::SceneManager::RegisterBuilder("MatchScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterBuilder("Lobby", [](engine::Scene&) {});
        VirelInput::SetMatchStateSource({[this] { return matchState; }, &matchStateChanged});
        VirelInput::Bootstrap();
    }
    void TearDown() override {
        InputTest::TearDown();
        VirelInput::ResetForTests();
        engine::SceneManager::UnregisterBuilder("MatchScene");
        engine::SceneManager::UnregisterBuilder("Lobby");
    }

    static bool MenuOn() { return VirelInput::Actions()->Menu().enabled(); }
    static bool MatchOn() { return VirelInput::Actions()->Match().enabled(); }
    void Load(const char* scene) {
        engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive);
        Step();
    }
    void Unload(const char* scene) {
        engine::SceneManager::UnloadSceneAsync(scene);
        Step();
    }
    FakePopup* MakePopup(const char* name = "Popup") { return GameObject::Create(name)->AddComponent<FakePopup>(); }

    std::optional<MatchState> matchState;
    engine::Event<> matchStateChanged;
};

// ---------------------------------------------------------------- choosing the maps

struct FocusCase {
    const char* name;
    int menus;
    int popups;
    bool overview;
    bool inMatchScene;
    std::optional<MatchState> state;
    bool menuOn;
    bool matchOn;
    bool menuHasFocus;
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class MapSwitching : public VirelInputTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(MapSwitching, EnablesAtMostTheRightMap) {
    const FocusCase& c = GetParam();
    matchState = c.state;
    if (c.inMatchScene) {
        Load("MatchScene");
    }
    for (int i = 0; i < c.menus; ++i) {
        VirelInput::OnMenuShown();
    }
    for (int i = 0; i > c.menus; --i) {
        VirelInput::OnMenuHidden();
    }
    for (int i = 0; i < c.popups; ++i) {
        VirelInput::OnPopupShown(MakePopup());
    }
    if (c.overview) {
        VirelInput::OnMapOverviewShown();
    }
    EXPECT_EQ(MenuOn(), c.menuOn);
    EXPECT_EQ(MatchOn(), c.matchOn);
    EXPECT_EQ(VirelInput::MenuHasFocus(), c.menuHasFocus);
    EXPECT_EQ(VirelInput::PopupHasFocus(), c.popups > 0);
    EXPECT_EQ(VirelInput::InMapOverview(), c.overview);
}

const FocusCase kFocusCases[] = {
    {"NothingReported", 0, 0, false, false, std::nullopt, false, false, false},
    {"AMenu", 1, 0, false, false, std::nullopt, true, false, true},
    {"TwoMenusDuringAMatch", 2, 0, false, true, MatchState::Match, true, false, true},
    {"APopupAlone", 0, 1, false, false, std::nullopt, true, false, false},
    {"APopupOverAMenu", 1, 1, false, true, MatchState::Match, true, false, false},
    {"AMenuUnderTheOverviewInTheMatchState", 1, 0, true, true, MatchState::Match, false, true, false},
    {"AMenuUnderTheOverviewInTheIntro", 1, 0, true, true, MatchState::Intro, false, true, false},
    {"AMenuUnderTheOverviewAfterTheMatch", 1, 0, true, true, MatchState::Concluded, false, false, false},
    {"APopupOverTheOverview", 1, 1, true, true, MatchState::Match, true, false, false},
    {"PlayingAMatch", 0, 0, false, true, MatchState::Match, false, true, false},
    {"TheIntroWithoutTheOverview", 0, 0, false, true, MatchState::Intro, false, false, false},
    {"TheIntroWithTheOverview", 0, 0, true, true, MatchState::Intro, false, true, false},
    {"AConcludedMatch", 0, 0, false, true, MatchState::Concluded, false, false, false},
    {"AMatchStateOutsideTheMatchScene", 0, 0, false, false, MatchState::Match, false, false, false},
    {"TheMatchSceneWithoutAMatchService", 0, 0, false, true, std::nullopt, false, false, false},
    {"AnUnpairedMenuHideCountsAsNoMenu", -1, 0, false, true, MatchState::Match, false, true, false},
    {"TheOverviewOutsideAMatch", 0, 0, true, false, std::nullopt, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Focus, MapSwitching, ::testing::ValuesIn(kFocusCases),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(VirelInputTest, BothMapsStartOffAndLaterShowsCountUpFromANegativeCount) {
    EXPECT_FALSE(MenuOn());
    EXPECT_FALSE(MatchOn());
    VirelInput::OnMenuHidden();
    VirelInput::OnMenuShown();
    EXPECT_FALSE(MenuOn()) << "-1 + 1 is still no menu";
    VirelInput::OnMenuShown();
    EXPECT_TRUE(MenuOn());
}

TEST_F(VirelInputTest, MatchStateChangesAndTheMatchSceneRefreshTheMaps) {
    matchState = MatchState::Intro;
    Load("MatchScene");
    EXPECT_FALSE(MatchOn());
    matchState = MatchState::Match;
    EXPECT_FALSE(MatchOn()) << "nothing changes until the match service says so";
    matchStateChanged.Invoke();
    EXPECT_TRUE(MatchOn());
    matchState = MatchState::Concluded;
    matchStateChanged.Invoke();
    EXPECT_FALSE(MatchOn());
    matchState = MatchState::Match;
    matchStateChanged.Invoke();
    Unload("MatchScene");
    EXPECT_FALSE(MatchOn());
    EXPECT_FALSE(VirelInput::CanUseMatchControls());
}

TEST_F(VirelInputTest, OtherScenesLeaveTheMatchFlagAlone) {
    matchState = MatchState::Match;
    Load("MatchScene");
    Load("Lobby");
    Unload("Lobby");
    EXPECT_TRUE(VirelInput::CanUseMatchControls());
    EXPECT_TRUE(MatchOn());
    Unload("MatchScene");
    Load("Lobby");
    EXPECT_FALSE(VirelInput::CanUseMatchControls());
}

TEST_F(VirelInputTest, EscapeCancelsAMenuAndPausesAMatch) {
    sim->AddKeyboard();
    matchState = MatchState::Match;
    Load("MatchScene");
    VirelInput::OnMenuShown();
    sim->PressKey(Key::Escape);
    Step();
    EXPECT_TRUE(VirelInput::Actions()->Menu().Cancel()->triggered());
    EXPECT_FALSE(VirelInput::Actions()->Match().Pause()->triggered());
    sim->ReleaseKey(Key::Escape);
    Step();
    VirelInput::OnMenuHidden();
    sim->PressKey(Key::Escape);
    Step();
    EXPECT_FALSE(VirelInput::Actions()->Menu().Cancel()->triggered());
    EXPECT_TRUE(VirelInput::Actions()->Match().Pause()->triggered());
}

// ---------------------------------------------------------------- popups

TEST_F(VirelInputTest, APopupShownTwiceIsListedOnce) {
    FakePopup* popup = MakePopup();
    VirelInput::OnPopupShown(popup);
    VirelInput::OnPopupShown(popup);
    VirelInput::OnPopupHidden(popup);
    EXPECT_FALSE(VirelInput::PopupHasFocus());
    EXPECT_FALSE(MenuOn());
}

TEST_F(VirelInputTest, ClosingAPopupOverAMenuKeepsTheMenuAndAnnouncesTheModeChange) {
    int modeChanges = 0;
    VirelInput::InputDeviceModeChanged().Add([&] { ++modeChanges; });
    FakePopup* popup = MakePopup();
    VirelInput::OnMenuShown();
    VirelInput::OnPopupShown(popup);
    EXPECT_TRUE(MenuOn());
    EXPECT_FALSE(VirelInput::MenuHasFocus());
    VirelInput::OnPopupHidden(popup);
    EXPECT_TRUE(MenuOn());
    EXPECT_TRUE(VirelInput::MenuHasFocus());
    EXPECT_EQ(modeChanges, 1);

    VirelInput::OnMenuHidden();
    VirelInput::OnPopupShown(popup);
    VirelInput::OnPopupHidden(popup);
    EXPECT_EQ(modeChanges, 1) << "no menu keeps focus this time";
}

TEST_F(VirelInputTest, APopupDestroyedWithoutHidingIsDroppedWithAWarning) {
    FakePopup* lost = MakePopup("Lost");
    VirelInput::OnPopupShown(lost);
    engine::Object::Destroy(lost->gameObject());
    Step();
    EXPECT_TRUE(VirelInput::PopupHasFocus()) << "noticed at the next pruning only";
    EXPECT_TRUE(_log.warnings().empty());

    FakePopup* other = MakePopup("Other");
    VirelInput::OnPopupShown(other);
    ASSERT_EQ(_log.warnings().size(), 1u);
    EXPECT_EQ(_log.warnings()[0], "VirelInput reference to popup wasn't cleaned up before destruction");
    VirelInput::OnPopupHidden(other);
    EXPECT_FALSE(VirelInput::PopupHasFocus());
    EXPECT_FALSE(MenuOn());
}

TEST_F(VirelInputTest, AMissingPopupIsDroppedSilently) {
    VirelInput::OnPopupShown(nullptr);
    EXPECT_FALSE(VirelInput::PopupHasFocus());
    EXPECT_TRUE(_log.warnings().empty());
}

// ---------------------------------------------------------------- selection

class Selectable : public engine::Component, public engine::ISelectHandler {
public:
    int selects = 0;
    void OnSelect() override { ++selects; }
};

TEST_F(VirelInputTest, SetSelectionClearsAtOnceAndSelectsAtTheEndOfTheFrame) {
    auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* first = GameObject::Create("First");
    auto* second = GameObject::Create("Second")->AddComponent<Selectable>();
    events->SetSelectedGameObject(first);
    Step();

    VirelInput::SetSelection(second->gameObject());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr) << "cleared at the call";
    EXPECT_EQ(second->selects, 0);
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), second->gameObject());
    EXPECT_EQ(second->selects, 1);
    Step();
    EXPECT_EQ(second->selects, 1) << "applied once";

    VirelInput::SetSelection(nullptr);
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(VirelInputTest, WithoutAnEventSystemTheSelectionWaits) {
    GameObject* target = GameObject::Create("Target");
    VirelInput::SetSelection(target);
    Step(3);
    auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), target);
}

TEST_F(VirelInputTest, AnOpenPopupClearsTheSelection) {
    auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* button = GameObject::Create("Button");
    VirelInput::SetSelection(button);
    VirelInput::OnPopupShown(MakePopup());
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr) << "the pending selection was dropped too";
}

// ---------------------------------------------------------------- input blocking

TEST_F(VirelInputTest, InputBlocksCountUpAndDown) {
    struct Case {
        const char* steps;  // 'd' DisableGameInput, 'r' RestoreGameInput
        bool blocked;
    };
    const Case cases[] = {{"", false}, {"d", true}, {"dr", false}, {"ddr", true}, {"ddrr", false}, {"rd", false}, {"rdd", true}};
    for (const Case& c : cases) {
        VirelInput::ResetForTests();
        for (const char* step = c.steps; *step != '\0'; ++step) {
            *step == 'd' ? VirelInput::DisableGameInput() : VirelInput::RestoreGameInput();
        }
        EXPECT_EQ(VirelInput::ShouldDisableInput(), c.blocked) << c.steps;
    }
}

TEST_F(VirelInputTest, BlockingLeavesTheMapsAsTheyAre) {
    matchState = MatchState::Match;
    Load("MatchScene");
    ASSERT_TRUE(MatchOn());
    VirelInput::DisableGameInput();
    VirelInput::RefreshActionSets();
    EXPECT_TRUE(MatchOn());
    EXPECT_TRUE(VirelInput::ShouldDisableInput());
    VirelInput::RestoreGameInput();
    EXPECT_FALSE(VirelInput::ShouldDisableInput());
}

// ---------------------------------------------------------------- devices

TEST_F(VirelInputTest, DeviceQuestionsReadTheDevices) {
    EXPECT_FALSE(VirelInput::AnyPress()) << "no devices at all";
    auto* keyboard = sim->AddKeyboard();
    auto* mouse = sim->AddMouse();
    sim->AddTouchscreen();
    auto* pad = sim->AddGamepad("XInputController", true);

    sim->PressKey(Key::K);
    Step();
    EXPECT_TRUE(VirelInput::AnyKeyPressed());
    EXPECT_TRUE(VirelInput::AnyKeyPressedThisFrame());
    EXPECT_TRUE(VirelInput::AnyPress());
    sim->PressKey(Key::L);
    Step();
    EXPECT_TRUE(VirelInput::AnyKeyPressedThisFrame()) << "a second key going down counts too";
    Step();
    EXPECT_FALSE(VirelInput::AnyKeyPressedThisFrame());
    sim->Release(keyboard->key(Key::K));
    sim->Release(keyboard->key(Key::L));
    Step();
    EXPECT_FALSE(VirelInput::AnyPress());

    sim->Press(mouse->middleButton());
    Step();
    EXPECT_TRUE(VirelInput::AnyMouseButtonPressed());
    EXPECT_TRUE(VirelInput::AnyMouseButtonPressedThisFrame());
    EXPECT_FALSE(mouse->press()->isPressed()) << "the synthetic press follows the left button only";
    sim->Release(mouse->middleButton());
    sim->MoveMouse({1, 1});
    Step();
    EXPECT_FALSE(VirelInput::AnyMouseButtonPressed());
    EXPECT_FALSE(VirelInput::AnyMouseMovement()) << "a movement of 1.41 pixels";
    sim->MoveMouse({3, 1});
    Step();
    EXPECT_TRUE(VirelInput::AnyMouseMovement()) << "a movement of 2 pixels";

    sim->BeginTouch(1, {5, 5});
    Step();
    EXPECT_TRUE(VirelInput::AnyTouchInProgress());
    EXPECT_TRUE(VirelInput::AnyPress());
    sim->EndTouch(1, {5, 5});
    Step();
    EXPECT_FALSE(VirelInput::AnyTouchInProgress());

    sim->Press(pad->buttonSouth());
    sim->Set(pad->leftStick(), glm::vec2(1, 0));
    Step();
    EXPECT_FALSE(VirelInput::AnyGamepadButtonPressed());
    EXPECT_FALSE(VirelInput::AnyGamepadStickActuated());
    EXPECT_FALSE(VirelInput::IsGamepadConnected());
    EXPECT_FALSE(VirelInput::AnyPress()) << "this edition asks no gamepad";
    EXPECT_FALSE(VirelInput::InGamepadMode());
}

TEST_F(VirelInputTest, TouchTrackingAndTouchDevices) {
    VirelInput::EnhancedTouchSupportEnable();
    EXPECT_FALSE(engine::EnhancedTouchSupport::enabled()) << "no touchscreen, no tracking";
    sim->AddTouchscreen();
    sim->AddPen();
    VirelInput::EnhancedTouchSupportEnable();
    EXPECT_TRUE(engine::EnhancedTouchSupport::enabled());
    VirelInput::EnhancedTouchSupportDisable();
    EXPECT_FALSE(engine::EnhancedTouchSupport::enabled());
    VirelInput::RemoveTouchDevices();
    EXPECT_EQ(engine::Touchscreen::current(), nullptr);
    EXPECT_EQ(engine::Pen::current(), nullptr);
}

TEST_F(VirelInputTest, GamepadModeStaysOffAndTheFamilyChangesOnlyWhenItDiffers) {
    int modeChanges = 0;
    int typeChanges = 0;
    VirelInput::InputDeviceModeChanged().Add([&] { ++modeChanges; });
    VirelInput::GamepadTypeChanged().Add([&] { ++typeChanges; });
    VirelInput::SetGamepadMode(true);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_FALSE(VirelInput::InGamepadMode());
    EXPECT_EQ(VirelInput::GamepadType(), virel::GamepadType::Xbox);
    VirelInput::SetGamepadType(virel::GamepadType::Xbox);
    EXPECT_EQ(typeChanges, 0);
    VirelInput::SetGamepadType(virel::GamepadType::Switch);
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(VirelInput::GamepadType(), virel::GamepadType::Switch);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(VirelInputTest, TheManagerLivesOnAHiddenObjectThatSurvivesSceneLoads) {
    ASSERT_TRUE(VirelInput::IsValid());
    GameObject* object = VirelInput::Instance()->gameObject();
    EXPECT_EQ(object->name(), "VirelInput");
    EXPECT_NE(object->hideFlags() & engine::HideInHierarchy, 0u);
    engine::SceneManager::LoadScene("Lobby");
    Step();
    EXPECT_TRUE(VirelInput::IsValid());
    EXPECT_NE(VirelInput::Actions(), nullptr);

    engine::Object::Destroy(object);
    Step();
    EXPECT_FALSE(VirelInput::IsValid());
    EXPECT_EQ(VirelInput::Actions(), nullptr) << "the action maps go with the component";
    VirelInput::OnMenuShown();  // harmless without maps
}

TEST_F(VirelInputTest, ProgramStartMakesTheManager) {
    engine::Object::DestroyImmediate(VirelInput::Instance()->gameObject());
    ASSERT_EQ(VirelInput::Actions(), nullptr);
    eng().Start("");
    EXPECT_TRUE(VirelInput::IsValid());
    ASSERT_NE(VirelInput::Actions(), nullptr);
    EXPECT_FALSE(MenuOn());
    EXPECT_FALSE(MatchOn());
}

} // namespace
