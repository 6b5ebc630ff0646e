/*
 * Checks the game's input layer: the VirelInputActions asset with its Menu and Match maps, the
 * stick smoothing, the hold repeat and the callback receivers. The fixture builds a fresh
 * VirelInputActions on top of InputTest, and a test enables the maps it needs, queues simulated
 * device input through sim and calls Step() to have it applied. Results are then read from the
 * actions, a PhaseLog or a receiver's call list. What triggered() reports belongs to the frame
 * just stepped, so the checks follow their Step() directly. The smoothing processor and the
 * interaction's parameters are tested alone, without devices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputActionMap.h"
#include "game/Core/Input/HoldRepeatInteraction.h"
#include "game/Core/Input/StickSmoothingProcessor.h"
#include "game/Core/Input/VirelInputActions.h"
#include "tests/input/InputTestSupport.h"

namespace {

using engine::InputActionPhase;
using engine::InputActionType;
using engine::Key;
using virel::VirelInputActions;
using vtest::InputTest;
using vtest::PhaseLog;
using vtest::Phases;

class GameActions : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        actions = std::make_unique<VirelInputActions>();
    }
    void TearDown() override {
        // The actions go before the base class tears down, the reverse of the order in SetUp().
        actions.reset();
        InputTest::TearDown();
    }

    std::unique_ptr<VirelInputActions> actions;
};

// Keeps the map's own order, so comparing the result pins the order of the actions as well as
// their names. The map must not be null.
std::vector<std::string> NamesOf(engine::InputActionMap* map) {
    std::vector<std::string> names;
    for (engine::InputAction* action : map->actions()) {
        names.push_back(action->name());
    }
    return names;
}

TEST_F(GameActions, TheTwoMapsHoldTheirActionsAndBindings) {
    // Comes first because the deliberate failed lookup at the end of this test adds an error of
    // its own.
    EXPECT_TRUE(_log.errors().empty());
    ASSERT_NE(actions->asset(), nullptr);
    EXPECT_EQ(actions->asset()->name(), "VirelInputActions");
    // An ASSERT, since the next two lines index into the list.
    ASSERT_EQ(actions->asset()->actionMaps().size(), 2u);
    EXPECT_EQ(actions->asset()->actionMaps()[0]->name(), "Menu");
    EXPECT_EQ(actions->asset()->actionMaps()[1]->name(), "Match");
    EXPECT_TRUE(actions->controlSchemes().empty());

    EXPECT_EQ(NamesOf(actions->Menu()), (std::vector<std::string>{"Cancel", "Confirm", "Navigate", "Button Secondary", "Button Tertiary",
                                                                  "Point", "Click", "Scroll", "Unpause"}));
    EXPECT_EQ(NamesOf(actions->Match()),
              (std::vector<std::string>{"Confirm", "Cancel", "Ability", "Throw", "Next Friendly", "Previous Friendly", "Info", "Pause",
                                        "End Turn", "Zoom", "Navigate", "Aim", "Camera", "Modify Throw Power"}));
    // Exact totals: a binding added to or dropped from either map has to be matched here.
    EXPECT_EQ(actions->Menu().Get()->bindings().size(), 49u);
    EXPECT_EQ(actions->Match().Get()->bindings().size(), 31u);
    for (const engine::InputBinding* binding : actions->bindings()) {
        EXPECT_TRUE(binding->groups.empty()) << binding->path;
        EXPECT_FALSE(binding->id.empty()) << binding->path;
    }

    struct Kind {
        engine::InputAction* action;
        InputActionType type;
        bool initialCheck;
    };
    // The initial check does not follow from the type alone: of the three pass-through actions,
    // Point and Click have it and Scroll does not.
    const Kind kinds[] = {
        {actions->Menu().Cancel(), InputActionType::Button, false},       {actions->Menu().Navigate(), InputActionType::Value, true},
        {actions->Menu().Point(), InputActionType::PassThrough, true},    {actions->Menu().Click(), InputActionType::PassThrough, true},
        {actions->Menu().Scroll(), InputActionType::PassThrough, false},  {actions->Match().Pause(), InputActionType::Button, false},
        {actions->Match().Aim(), InputActionType::Value, true},           {actions->Match().ModifyThrowPower(), InputActionType::Value, true},
    };
    for (const Kind& kind : kinds) {
        ASSERT_NE(kind.action, nullptr);
        EXPECT_EQ(kind.action->type(), kind.type) << kind.action->fullName();
        EXPECT_EQ(kind.action->initialStateCheck(), kind.initialCheck) << kind.action->fullName();
    }
    EXPECT_FALSE(actions->Menu().enabled());
    EXPECT_FALSE(actions->Match().enabled());
    EXPECT_TRUE(actions->Contains(actions->Match().Zoom()));
    // The name is given as map/action; a bare "Cancel", "Confirm" or "Navigate" would fit both
    // maps.
    EXPECT_EQ(actions->FindAction("Match/End Turn"), actions->Match().EndTurn());
    // The second argument asks for the failure to be logged. The count of one below also shows
    // that the successful lookup before it logged nothing.
    EXPECT_EQ(actions->FindAction("Nope", true), nullptr);
    EXPECT_EQ(_log.errors().size(), 1u) << "a missing action is reported when asked to";
}

// Escape is bound in both maps, so which action it triggers depends only on which map is enabled.
TEST_F(GameActions, EscapeCancelsInMenusPausesInMatchesAndDoesNothingOtherwise) {
    sim->AddKeyboard();
    struct Case {
        bool menu;
        bool match;
        bool cancel;
        bool pause;
    };
    const Case cases[] = {{true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        // Both maps are set explicitly in each round because they keep their state from the round
        // before: the second case has to switch off the Menu map that the first one switched on.
        c.menu ? actions->Menu().Enable() : actions->Menu().Disable();
        c.match ? actions->Match().Enable() : actions->Match().Disable();
        sim->PressKey(Key::Escape);
        Step();
        EXPECT_EQ(actions->Menu().Cancel()->triggered(), c.cancel) << c.menu << c.match;
        EXPECT_EQ(actions->Match().Pause()->triggered(), c.pause) << c.menu << c.match;
        EXPECT_FALSE(actions->Match().Cancel()->triggered()) << "the match's Cancel is a pad button only";
        // The key is let go and the release applied before the next round, so that its press is a
        // real change from up to down.
        sim->ReleaseKey(Key::Escape);
        Step();
    }
}

TEST_F(GameActions, ConfirmAndCancelSitOnDifferentFaceButtonsPerPadFamily) {
    struct Case {
        const char* family;
        // Pointers to member functions let the table name a button before any pad exists. The call
        // needs the brackets in (pad->*c.confirm)(), as a plain call would bind more tightly than
        // ->*.
        engine::InputControl* (engine::Gamepad::*confirm)() const;
        engine::InputControl* (engine::Gamepad::*cancel)() const;
    };
    const Case cases[] = {
        {"XInputController", &engine::Gamepad::buttonSouth, &engine::Gamepad::buttonEast},
        {"DualShockGamepad", &engine::Gamepad::buttonSouth, &engine::Gamepad::buttonEast},
        {"NPad", &engine::Gamepad::buttonEast, &engine::Gamepad::buttonSouth},
        {"SwitchProControllerHID", &engine::Gamepad::buttonEast, &engine::Gamepad::buttonSouth},
    };
    // Turns on both maps together, so one press can be checked in Menu and Match at the same time.
    actions->Enable();
    for (const Case& c : cases) {
        engine::Gamepad* pad = sim->AddGamepad(c.family, true);
        sim->Press((pad->*c.confirm)());
        Step();
        EXPECT_TRUE(actions->Menu().Confirm()->triggered()) << c.family;
        EXPECT_TRUE(actions->Match().Confirm()->triggered()) << c.family;
        EXPECT_FALSE(actions->Menu().Cancel()->triggered()) << c.family;
        // The release of one button and the press of the other share a step, so Cancel has to
        // trigger in the very frame in which Confirm ends.
        sim->Release((pad->*c.confirm)());
        sim->Press((pad->*c.cancel)());
        Step();
        EXPECT_TRUE(actions->Menu().Cancel()->triggered()) << c.family;
        EXPECT_TRUE(actions->Match().Cancel()->triggered()) << c.family;
        sim->Release((pad->*c.cancel)());
        Step();
        // Each family is tested with its pad as the only one connected. The pad pointer is not
        // used after this.
        system->RemoveDevice(pad);
    }
}

TEST_F(GameActions, MenuNavigationReadsArrowsWasdAndThePad) {
    sim->AddKeyboard();
    auto* pad = sim->AddGamepad("Gamepad", true);
    actions->Menu().Enable();
    engine::InputAction* navigate = actions->Menu().Navigate();
    sim->PressKey(Key::LeftArrow);
    Step();
    EXPECT_EQ(navigate->ReadValue<glm::vec2>(), glm::vec2(-1, 0));
    sim->ReleaseKey(Key::LeftArrow);
    // W goes down in the same step in which the arrow comes up, so the value must go straight from
    // (-1, 0) to (0, 1) with nothing left of the arrow.
    sim->PressKey(Key::W);
    Step();
    EXPECT_EQ(navigate->ReadValue<glm::vec2>(), glm::vec2(0, 1));
    sim->ReleaseKey(Key::W);
    sim->Press(pad->dpad()->GetChild("down"));
    Step();
    EXPECT_EQ(navigate->ReadValue<glm::vec2>(), glm::vec2(0, -1));
    sim->Release(pad->dpad()->GetChild("down"));
    // A slight push that has to read as exactly zero, with the d-pad released in the same step so
    // that it cannot supply the value instead.
    sim->Set(pad->leftStick(), glm::vec2(0.1f, 0));
    Step();
    EXPECT_EQ(navigate->ReadValue<glm::vec2>(), glm::vec2(0, 0)) << "the stick's dead zone";
}

TEST_F(GameActions, PointerActionsFollowMouseTouchAndPen) {
    auto* mouse = sim->AddMouse();
    sim->AddTouchscreen();
    auto* pen = sim->AddPen();
    actions->Menu().Enable();
    sim->MoveMouse({40, 30});
    Step();
    EXPECT_EQ(actions->Menu().Point()->ReadValue<glm::vec2>(), glm::vec2(40, 30));
    // One touch drives two actions: its position moves Point away from the mouse's (40, 30) and
    // its contact counts as a Click.
    sim->BeginTouch(1, {5, 6});
    Step();
    EXPECT_EQ(actions->Menu().Point()->ReadValue<glm::vec2>(), glm::vec2(5, 6));
    EXPECT_TRUE(actions->Menu().Click()->triggered());
    EXPECT_TRUE(actions->Menu().Click()->ReadValue<bool>());
    sim->EndTouch(1, {5, 6});
    Step();
    EXPECT_FALSE(actions->Menu().Click()->ReadValue<bool>()) << "a pass-through reads every change, releases too";
    // The pen's tip works as a third source for Click, after the touch has ended.
    sim->Press(pen->tip());
    Step();
    EXPECT_TRUE(actions->Menu().Click()->ReadValue<bool>());
    sim->Scroll({0, -1});
    Step();
    EXPECT_EQ(actions->Menu().Scroll()->ReadValue<glm::vec2>(), glm::vec2(0, -1));
    (void)mouse;
}

TEST_F(GameActions, MatchSticksAndTriggersGoThroughTheirProcessors) {
    auto* pad = sim->AddGamepad("Gamepad", true);
    actions->Match().Enable();
    // Traced for x: (0.525 - 0.125) / 0.8 = 0.5 after the dead zone, -0.5 after the inversion,
    // -1.0 after doubling. The same push on y below stops at -0.5.
    sim->Set(pad->rightStick(), glm::vec2(0.525f, 0));
    sim->Set(pad->leftTrigger(), 0.5f);
    Step();
    const glm::vec2 camera = actions->Match().Camera()->ReadValue<glm::vec2>();
    EXPECT_NEAR(camera.x, -1.0f, 1e-5f) << "dead zone to 0.5, inverted, x doubled";
    EXPECT_NEAR(camera.y, 0.0f, 1e-5f);
    sim->Set(pad->rightStick(), glm::vec2(0, 0.525f));
    Step();
    EXPECT_NEAR(actions->Match().Camera()->ReadValue<glm::vec2>().y, -0.5f, 1e-5f) << "y is inverted, not scaled";
    // The left trigger is the negative side of the axis, so its 0.5 reads as -0.5. It has been
    // held since the first step.
    EXPECT_FLOAT_EQ(actions->Match().ModifyThrowPower()->ReadValue<float>(), -0.5f);
    // The left trigger is let go in the same step, which leaves the positive side alone to give
    // 0.75.
    sim->Set(pad->rightTrigger(), 0.75f);
    sim->Set(pad->leftTrigger(), 0.0f);
    Step();
    EXPECT_FLOAT_EQ(actions->Match().ModifyThrowPower()->ReadValue<float>(), 0.75f);
}

// ---------------------------------------------------------------- stick smoothing

TEST(StickSmoothing, AveragesEachInputWithThePreviousOneStartingFromZero) {
    // One instance takes all the inputs, because the result depends on the input it remembers from
    // the call before.
    virel::StickSmoothingProcessor processor;
    const glm::vec2 inputs[] = {{1, 0}, {1, 0}, {1, 0}, {0, 1}, {-1, -1}};
    // The average uses the previous raw input, not the previous result: the second call gives (1 +
    // 1) / 2 = 1, where averaging with the earlier result 0.5 would give 0.75. The last one is
    // ((0, 1) + (-1, -1)) / 2 = (-0.5, 0).
    const glm::vec2 expected[] = {{0.5f, 0}, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-0.5f, 0}};
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        EXPECT_EQ(processor.Process(inputs[i], nullptr), expected[i]) << "call " << i;
    }
}

TEST_F(GameActions, AimSmoothsBeforeTheDeadZoneOncePerFrame) {
    auto* pad = sim->AddGamepad("Gamepad", true);
    actions->Match().Enable();
    engine::InputAction* aim = actions->Match().Aim();
    sim->Set(pad->leftStick(), glm::vec2(1, 0));
    Step();
    const glm::vec2 first = aim->ReadValue<glm::vec2>();
    // This value tells the two orders apart: smoothing first gives 0.375 / 0.8 = 0.46875, while
    // the dead zone first would turn the full push into 1 and smooth that to 0.5.
    EXPECT_NEAR(first.x, (0.5f - 0.125f) / 0.8f, 1e-5f) << "smoothed to 0.5, then the dead zone";
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), first) << "reading again in the same frame does not smooth again";
    // No new stick input is queued, yet the next frame smooths again: (1 + 1) / 2 = 1, which the
    // dead zone leaves at full deflection.
    Step();
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(1, 0));
    Step();
    EXPECT_EQ(aim->ReadValue<glm::vec2>(), glm::vec2(1, 0));
}

// ---------------------------------------------------------------- hold repeat

class HoldRepeat : public GameActions {
protected:
    // The base fixture has to run first, since the log attaches to an action that belongs to
    // actions.
    void SetUp() override {
        GameActions::SetUp();
        pad = sim->AddGamepad("Gamepad", true);
        actions->Match().Enable();
        navigate = actions->Match().Navigate();
        log = std::make_unique<PhaseLog>(navigate);
    }
    void TearDown() override {
        // The log is dropped while the action it listens to still exists; GameActions::TearDown()
        // destroys that action.
        log.reset();
        GameActions::TearDown();
    }
    // Only queues the new position; it counts from the next Step() on.
    void Stick(float x) { sim->Set(pad->leftStick(), glm::vec2(x, 0)); }

    // Seconds per frame, short against the 0.6 s delay and the 0.15 s interval, so a repeat that
    // comes one frame late still stands out clearly from the next one.
    static constexpr float kDt = 0.01f;
    engine::Gamepad* pad = nullptr;
    engine::InputAction* navigate = nullptr;
    std::unique_ptr<PhaseLog> log;
};

TEST_F(HoldRepeat, PerformsAtOnceAfterTheDelayAndThenEveryInterval) {
    Stick(0.5f);
    Step(1, kDt);
    EXPECT_EQ(log->Take(), (Phases{"Started", "Performed"}));
    EXPECT_TRUE(navigate->triggered());
    // Performing does not end the hold: the phase stays Started, and the repeats follow from
    // there.
    EXPECT_EQ(navigate->phase(), InputActionPhase::Started);
    EXPECT_GT(navigate->ReadValue<glm::vec2>().x, 0.0f);
    Step(130, kDt);  // 1.3 s held
    // Take() empties the phases but not these times, so the first perform is still in the list.
    // The six fall due at 0, 0.6, 0.75, 0.9, 1.05 and 1.2 s; a seventh would need 1.35 s.
    const std::vector<double>& times = log->performedTimes();
    ASSERT_EQ(times.size(), 6u) << "at once, at 0.6 s, then every 0.15 s up to 1.3 s";
    const double gaps[] = {0.6, 0.15, 0.15, 0.15, 0.15};
    for (std::size_t i = 0; i < std::size(gaps); ++i) {
        const double gap = times[i + 1] - times[i];
        // A repeat can only fire on a step, so it may come up to one frame late but not early. The
        // 1e-5 absorbs rounding.
        EXPECT_GE(gap, gaps[i] - 1e-5) << "repeat " << i;
        EXPECT_LE(gap, gaps[i] + kDt + 1e-5) << "repeat " << i;
    }
    Stick(0.0f);
    Step(1, kDt);
    // Only the last entry matters here, because the repeats of the 1.3 s come before it in the
    // list.
    EXPECT_EQ(log->Take().back(), "Canceled");
    // One more second, longer than the delay and the interval, so a timer left running would show.
    Step(100, kDt);
    EXPECT_EQ(log->performedTimes().size(), 6u) << "no repeat after the hold ends";
}

TEST_F(HoldRepeat, AStickBelowTheStartNeverHolds) {
    // 0.3 is too little to begin a hold, although the next test shows that it is enough to keep
    // one going.
    Stick(0.3f);
    Step(100, kDt);
    EXPECT_TRUE(log->Take().empty());
    EXPECT_EQ(navigate->phase(), InputActionPhase::Waiting);
}

TEST_F(HoldRepeat, AHoldContinuesDownToTheEndThresholdAndCancelsBelowIt) {
    Stick(0.6f);
    Step(1, kDt);
    EXPECT_EQ(log->Take(), (Phases{"Started", "Performed"}));
    Stick(0.3f);
    // 0.7 s is past the first repeat at 0.6 s but short of the second at 0.75 s, so exactly one is
    // expected. The two single steps that follow stay before 0.75 s too.
    Step(70, kDt);
    EXPECT_EQ(log->Take(), (Phases{"Performed"})) << "still held at 0.3: the repeat after 0.6 s comes";
    Stick(0.25f);
    Step(1, kDt);
    EXPECT_TRUE(log->Take().empty()) << "0.25 is not below the end threshold";
    // Cancels although 0.24 is above the default ActuationEnd of 0.2, so this test depends on the
    // action's set-up and not just on the class defaults.
    Stick(0.24f);
    Step(1, kDt);
    EXPECT_EQ(log->Take(), (Phases{"Canceled"}));
    EXPECT_EQ(navigate->phase(), InputActionPhase::Waiting);
    Stick(0.55f);
    Step(1, kDt);
    EXPECT_EQ(log->Take(), (Phases{"Started", "Performed"})) << "the tracked control was forgotten";
}

TEST_F(HoldRepeat, OtherControlsAreIgnoredDuringAHold) {
    // One binding, so one interaction sees both sticks.
    engine::InputActionMap map("Two sticks");
    auto* action = map.AddAction("Move", InputActionType::Value, {}, {}, {}, "HoldRepeat(ActuationStart=0.5,ActuationEnd=0.25)");
    // The wildcard matches leftStick and rightStick, which gives the two controls counted below.
    map.AddBinding("Move", "<Gamepad>/*Stick");
    ASSERT_EQ(action->controls().size(), 0u) << "bound when enabled";
    PhaseLog moves(action);
    map.Enable();
    ASSERT_EQ(action->controls().size(), 2u);
    sim->Set(pad->leftStick(), glm::vec2(0.8f, 0));
    Step(1, kDt);
    // The right stick rises above the left one and falls back within a single step. If it were
    // heard, its 0.9 could perform again or its return to 0 could cancel the left stick's hold.
    sim->Set(pad->rightStick(), glm::vec2(0.9f, 0));
    sim->Set(pad->rightStick(), glm::vec2(0.0f, 0));
    Step(1, kDt);
    EXPECT_EQ(moves.Take(), (Phases{"Started", "Performed"}));
    sim->Set(pad->leftStick(), glm::vec2(0.0f, 0));
    Step(1, kDt);
    EXPECT_EQ(moves.Take(), (Phases{"Canceled"}));
}

TEST(HoldRepeatParameters, DefaultsAndDescriptionParameters) {
    virel::HoldRepeatInteraction interaction;
    EXPECT_FLOAT_EQ(interaction.ActuationStart, 0.4f);
    EXPECT_FLOAT_EQ(interaction.ActuationEnd, 0.2f);
    EXPECT_FLOAT_EQ(interaction.RepeatDelay, 0.6f);
    EXPECT_FLOAT_EQ(interaction.RepeatInterval, 0.15f);
    EXPECT_TRUE(interaction.SetParameter("RepeatDelay", "0.3"));
    EXPECT_FLOAT_EQ(interaction.RepeatDelay, 0.3f);
    // An unknown name and a value that is not a number are both refused by returning false.
    EXPECT_FALSE(interaction.SetParameter("RepeatCount", "2"));
    EXPECT_FALSE(interaction.SetParameter("ActuationEnd", "high"));
    EXPECT_EQ(interaction.trackedControl(), nullptr);
}

// ---------------------------------------------------------------- receivers

class MenuReceiver : public VirelInputActions::IMenuActions {
public:
    // Calls in the order they arrive. Cancel and Confirm also record the phase, which the test
    // compares; the others record just a name, enough to show up as an unwanted entry.
    std::vector<std::string> calls;
    void OnCancel(const VirelInputActions::CallbackContext& c) override { calls.push_back(std::string("Cancel ") + engine::ToString(c.phase)); }
    void OnConfirm(const VirelInputActions::CallbackContext& c) override { calls.push_back(std::string("Confirm ") + engine::ToString(c.phase)); }
    void OnNavigate(const VirelInputActions::CallbackContext&) override { calls.push_back("Navigate"); }
    void OnButtonSecondary(const VirelInputActions::CallbackContext&) override { calls.push_back("ButtonSecondary"); }
    void OnButtonTertiary(const VirelInputActions::CallbackContext&) override { calls.push_back("ButtonTertiary"); }
    void OnPoint(const VirelInputActions::CallbackContext&) override { calls.push_back("Point"); }
    void OnClick(const VirelInputActions::CallbackContext&) override { calls.push_back("Click"); }
    void OnScroll(const VirelInputActions::CallbackContext&) override { calls.push_back("Scroll"); }
    void OnUnpause(const VirelInputActions::CallbackContext&) override { calls.push_back("Unpause"); }
};

TEST_F(GameActions, ReceiversHearEveryPhaseOnceAndCanBeRemovedOrReplaced) {
    sim->AddKeyboard();
    MenuReceiver first;
    MenuReceiver second;
    VirelInputActions::MenuActions menu = actions->Menu();
    menu.AddCallbacks(&first);
    // Adding the same receiver twice must not double its calls, and adding null must do nothing:
    // the list below has each phase once.
    menu.AddCallbacks(&first);
    menu.AddCallbacks(nullptr);
    menu.Enable();
    // Press and release are both queued before one step, so all three phases arrive in the same
    // frame.
    sim->PressKey(Key::Escape);
    sim->ReleaseKey(Key::Escape);
    Step();
    EXPECT_EQ(first.calls, (std::vector<std::string>{"Cancel Started", "Cancel Performed", "Cancel Canceled"}));

    menu.RemoveCallbacks(&second);  // never added: nothing happens
    // Replaces the receivers instead of adding one, so first hears nothing of the Enter press.
    menu.SetCallbacks(&second);
    first.calls.clear();
    sim->PressKey(Key::Enter);
    Step();
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, (std::vector<std::string>{"Confirm Started", "Confirm Performed"}));

    // Removed while Enter is still down, so the release below would reach it as a Canceled if it
    // were still registered. Both receivers are locals and are unregistered before they go out of
    // scope.
    menu.RemoveCallbacks(&second);
    second.calls.clear();
    sim->ReleaseKey(Key::Enter);
    Step();
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(GameActions, DisposeDestroysTheAsset) {
    actions->Enable();
    // Disposed with both maps enabled. The Menu() and Match() accessors can still be called
    // afterwards and give null or false, and the final Step() runs a frame without the destroyed
    // maps.
    actions->Dispose();
    EXPECT_EQ(actions->asset(), nullptr);
    EXPECT_EQ(actions->Menu().Get(), nullptr);
    EXPECT_EQ(actions->Match().Pause(), nullptr);
    EXPECT_FALSE(actions->Menu().enabled());
    actions->Menu().Enable();  // harmless
    Step();
}

} // namespace
