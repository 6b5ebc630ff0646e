/*
 * Checks the engine's input actions on small maps built inside each test. A test adds actions and
 * bindings, enables the map, queues device input through sim and calls Step(), which applies it
 * and moves the actions through their phases. PhaseLog records those phases, and Take() hands over
 * what has gathered since the last call, so each check covers just the steps in between. The tests
 * run from the button, value and pass-through types through composites, processors and
 * interactions to enabling, device changes and binding masks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "tests/input/InputTestSupport.h"

namespace {

using engine::InputActionMap;
using engine::InputActionPhase;
using engine::InputActionType;
using engine::Key;
using vtest::InputTest;
using vtest::PhaseLog;
using vtest::Phases;

// Every test starts with a keyboard, a mouse, a gamepad and an empty map. The map is a plain
// member, so it is destroyed with the fixture, after InputTest::TearDown() has run.
class InputActions : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        keyboard = sim->AddKeyboard();
        mouse = sim->AddMouse();
        pad = sim->AddGamepad("Gamepad", true);
    }

    // Plain pointers to devices that the simulator adds; they must not be used once a device has
    // been removed.
    engine::Keyboard* keyboard = nullptr;
    engine::Mouse* mouse = nullptr;
    engine::Gamepad* pad = nullptr;
    InputActionMap map{"Test"};
};

TEST_F(InputActions, ButtonStartsAndPerformsOnPressAndCancelsWhenTheLastBoundControlIsLetGo) {
    auto* jump = map.AddAction("Jump", InputActionType::Button);
    map.AddBinding("Jump", "<Keyboard>/space");
    map.AddBinding("Jump", "<Gamepad>/buttonSouth");
    // Attached before the map is enabled, so it hears the action from the first phase on.
    PhaseLog log(jump);
    map.Enable();

    sim->PressKey(Key::Space);
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Started", "Performed"}));
    EXPECT_EQ(jump->phase(), InputActionPhase::Performed);
    EXPECT_TRUE(jump->triggered());
    EXPECT_TRUE(jump->WasPressedThisFrame());
    EXPECT_FLOAT_EQ(jump->ReadValue<float>(), 1.0f);
    // The control behind the current value can be asked for, here the space key and not the pad
    // button that is bound as well.
    EXPECT_EQ(jump->activeControl(), keyboard->key(Key::Space));

    // A second bound control joins while the first is held. The action counts as one press, so
    // nothing is performed again and no phase is logged.
    sim->Press(pad->buttonSouth());
    Step();
    EXPECT_FALSE(jump->triggered()) << "performed once per press, in its frame only";
    EXPECT_TRUE(log.Take().empty());

    sim->ReleaseKey(Key::Space);
    Step();
    EXPECT_TRUE(log.Take().empty()) << "the pad button still holds it";
    EXPECT_TRUE(jump->IsPressed());

    sim->Release(pad->buttonSouth());
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Canceled"}));
    EXPECT_EQ(jump->phase(), InputActionPhase::Waiting);
    EXPECT_TRUE(jump->WasReleasedThisFrame());
    EXPECT_FLOAT_EQ(jump->ReadValue<float>(), 0.0f);
}

TEST_F(InputActions, AButtonTappedBetweenFramesPerformsAndCancelsInOneFrame) {
    auto* fire = map.AddAction("Fire", InputActionType::Button);
    map.AddBinding("Fire", "<Mouse>/leftButton");
    PhaseLog log(fire);
    map.Enable();
    // Input is queued as separate events and not merged into a final state; otherwise the tap
    // would leave no trace, since the button is up again by the time of the step.
    sim->Press(mouse->leftButton());
    sim->Release(mouse->leftButton());
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Started", "Performed", "Canceled"}));
    EXPECT_TRUE(fire->WasPerformedThisFrame());
}

TEST_F(InputActions, ValueFollowsTheMostActuatedControlAndCancelsBackAtRest) {
    auto* move = map.AddAction("Move", InputActionType::Value);
    map.AddBinding("Move", "<Gamepad>/leftStick");
    map.AddBinding("Move", "<Gamepad>/rightStick");
    PhaseLog log(move);
    map.Enable();

    sim->Set(pad->leftStick(), glm::vec2(0.2f, 0));
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Started", "Performed"}));
    // Unlike a button, a value action goes back to Started after each perform and stays there
    // while its control is off rest.
    EXPECT_EQ(move->phase(), InputActionPhase::Started);

    sim->Set(pad->rightStick(), glm::vec2(0, 0.1f));
    Step();
    EXPECT_TRUE(log.Take().empty()) << "a weaker control does not take over";
    EXPECT_EQ(move->ReadValue<glm::vec2>(), glm::vec2(0.2f, 0));

    // 0.9 now beats the left stick's 0.2, so the right stick takes over. That is logged as another
    // Performed, with no Canceled or Started between the two.
    sim->Set(pad->rightStick(), glm::vec2(0, 0.9f));
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Performed"}));
    EXPECT_EQ(move->ReadValue<glm::vec2>(), glm::vec2(0, 0.9f));
    EXPECT_EQ(move->activeControl(), pad->rightStick());

    // No new event comes from the left stick; the action has to look at its other control again to
    // find the 0.2 still held there.
    sim->Set(pad->rightStick(), glm::vec2(0, 0));
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Performed"})) << "the left stick, still off rest, drives again";
    EXPECT_EQ(move->ReadValue<glm::vec2>(), glm::vec2(0.2f, 0));

    sim->Set(pad->leftStick(), glm::vec2(0, 0));
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Canceled"}));
    EXPECT_EQ(move->ReadValue<glm::vec2>(), glm::vec2(0, 0));
}

TEST_F(InputActions, PassThroughPerformsOnEveryChangeOfEveryControl) {
    auto* point = map.AddAction("Point", InputActionType::PassThrough);
    map.AddBinding("Point", "<Mouse>/position");
    map.AddBinding("Point", "<Gamepad>/rightStick");
    PhaseLog log(point);
    map.Enable();
    // Two moves of the same control in one step still count as two performs, and the stick's
    // change makes the third.
    sim->MoveMouse({10, 10});
    sim->MoveMouse({20, 10});
    sim->Set(pad->rightStick(), glm::vec2(0.5f, 0.5f));
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Performed", "Performed", "Performed"}));
    // The latest change decides the value, not the strongest control as with a value action.
    EXPECT_EQ(point->ReadValue<glm::vec2>(), glm::vec2(0.5f, 0.5f));
    sim->MoveMouse({30, 10});
    Step();
    EXPECT_EQ(point->ReadValue<glm::vec2>(), glm::vec2(30, 10));
    // Disabling cancels at once, without a step, so the log holds the mouse's perform followed by
    // the cancel.
    map.Disable();
    EXPECT_EQ(log.Take(), (Phases{"Performed", "Canceled"}));
}

TEST_F(InputActions, CompositesBuildVectorsAndAxesFromTheirParts) {
    struct Case {
        const char* composite;
        std::vector<Key> held;
        glm::vec2 expected;
    };
    // By default a diagonal is scaled to length 1, so each part is sqrt(0.5), about 0.707; mode=1
    // leaves it at (1, 1). Opposite keys cancel out to zero.
    const Case cases[] = {
        {"2DVector", {Key::W}, {0, 1}},
        {"2DVector", {Key::W, Key::D}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
        {"2DVector(mode=1)", {Key::W, Key::D}, {1, 1}},
        {"2DVector", {Key::A, Key::D}, {0, 0}},
        {"2DVector", {Key::S, Key::A}, {-std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        // A new map for each case, so the composite of one case cannot add to the value of the
        // next.
        InputActionMap wasd("WASD");
        auto* move = wasd.AddAction("Move", InputActionType::Value);
        engine::InputBinding composite;
        // The composite's own binding comes first and carries the action's name; the parts added
        // after it give only a part name and a path.
        composite.action = "Move";
        composite.path = c.composite;
        composite.isComposite = true;
        ASSERT_TRUE(wasd.AddBinding(composite));
        // The first element spells out std::pair to give the list its type; the bare braces after
        // it are converted to that type.
        for (auto [part, path] : {std::pair{"up", "<Keyboard>/w"}, {"down", "<Keyboard>/s"}, {"left", "<Keyboard>/a"}, {"right", "<Keyboard>/d"}}) {
            engine::InputBinding binding;
            binding.name = part;
            binding.path = path;
            binding.isPartOfComposite = true;
            ASSERT_TRUE(wasd.AddBinding(binding));
        }
        wasd.Enable();
        for (Key key : c.held) {
            sim->PressKey(key);
        }
        Step();
        const glm::vec2 value = move->ReadValue<glm::vec2>();
        EXPECT_NEAR(value.x, c.expected.x, 1e-5f) << c.composite << " with " << c.held.size() << " keys";
        EXPECT_NEAR(value.y, c.expected.y, 1e-5f) << c.composite << " with " << c.held.size() << " keys";
        // Keys are let go and the release applied, so the next case starts from a keyboard at
        // rest.
        for (Key key : c.held) {
            sim->ReleaseKey(key);
        }
        Step();
        EXPECT_EQ(move->phase(), InputActionPhase::Waiting);
    }
}

TEST_F(InputActions, AxisCompositeReadsTriggersAsOneAxis) {
    struct Case {
        const char* composite;
        float left;
        float right;
        float expected;
    };
    // The result is the positive side minus the negative one unless a side wins: whichSideWins=1
    // keeps the right trigger's 0.5, and 2 keeps the left one's 0.3 as -0.3. With minValue=0 and
    // maxValue=10 a full right trigger gives 10.
    const Case cases[] = {
        {"1DAxis", 0.5f, 0.0f, -0.5f},
        {"1DAxis", 0.0f, 0.25f, 0.25f},
        {"1DAxis", 1.0f, 1.0f, 0.0f},
        {"1DAxis(whichSideWins=1)", 1.0f, 0.5f, 0.5f},
        {"1DAxis(whichSideWins=2)", 0.3f, 0.5f, -0.3f},
        {"1DAxis(minValue=0,maxValue=10)", 0.0f, 1.0f, 10.0f},
    };
    for (const Case& c : cases) {
        InputActionMap triggers("Triggers");
        auto* power = triggers.AddAction("Power", InputActionType::Value);
        engine::InputBinding composite;
        composite.action = "Power";
        composite.path = c.composite;
        composite.isComposite = true;
        ASSERT_TRUE(triggers.AddBinding(composite));
        for (auto [part, path] : {std::pair{"negative", "<Gamepad>/leftTrigger"}, {"positive", "<Gamepad>/rightTrigger"}}) {
            engine::InputBinding binding;
            binding.name = part;
            binding.path = path;
            binding.isPartOfComposite = true;
            ASSERT_TRUE(triggers.AddBinding(binding));
        }
        triggers.Enable();
        sim->Set(pad->leftTrigger(), c.left);
        sim->Set(pad->rightTrigger(), c.right);
        Step();
        // Two full triggers give the axis its resting value, so the action must not start although
        // both controls are actuated.
        if (c.expected == 0.0f) {
            EXPECT_EQ(power->phase(), InputActionPhase::Waiting) << c.composite;
        }
        EXPECT_NEAR(power->ReadValue<float>(), c.expected, 1e-5f) << c.composite << " " << c.left << " " << c.right;
        sim->Set(pad->leftTrigger(), 0.0f);
        sim->Set(pad->rightTrigger(), 0.0f);
        Step();
    }
}

TEST_F(InputActions, BindingProcessorsRunBeforeTheActionsOwn) {
    // The fifth argument holds the action's own processors; the binding's are passed to
    // AddBinding().
    auto* throttle = map.AddAction("Throttle", InputActionType::Value, {}, {}, "Clamp(min=0,max=1)");
    map.AddBinding("Throttle", "<Gamepad>/rightTrigger", "Scale(factor=3)");
    map.Enable();
    // The value tells the orders apart: 0.5 * 3 = 1.5 is clamped to 1, while clamping first would
    // leave 0.5 and then give 1.5.
    sim->Set(pad->rightTrigger(), 0.5f);
    Step();
    EXPECT_FLOAT_EQ(throttle->ReadValue<float>(), 1.0f) << "scaled to 1.5 first, then clamped";
}

TEST_F(InputActions, DeadZoneInversionAndScaleOnSticks) {
    auto* look = map.AddAction("Look", InputActionType::Value, {}, {}, "StickDeadzone,InvertVector2,ScaleVector2(x=2)");
    map.AddBinding("Look", "<Gamepad>/rightStick");
    map.Enable();
    sim->Set(pad->rightStick(), glm::vec2(0.1f, 0));
    Step();
    EXPECT_EQ(look->ReadValue<glm::vec2>(), glm::vec2(0, 0)) << "inside the dead zone";
    sim->Set(pad->rightStick(), glm::vec2(0.525f, 0));
    Step();
    const glm::vec2 value = look->ReadValue<glm::vec2>();
    EXPECT_NEAR(value.x, -1.0f, 1e-5f) << "(0.525 - 0.125) / 0.8 = 0.5, inverted, doubled";
    EXPECT_NEAR(value.y, 0.0f, 1e-5f);
    // A full push lies beyond the dead zone's upper end (0.125 + 0.8 = 0.925) and so reads as 1.
    // It is then inverted to -1 and keeps its size, because only x is scaled.
    sim->Set(pad->rightStick(), glm::vec2(0, 1));
    Step();
    EXPECT_EQ(look->ReadValue<glm::vec2>(), glm::vec2(0, -1));
}

TEST_F(InputActions, InitialStateCheckSeesControlsAlreadyHeldWhenTheMapIsEnabled) {
    // The last argument turns the initial state check on; the second action leaves it out and is
    // bound to the same key for comparison.
    auto* checked = map.AddAction("Checked", InputActionType::Button, {}, {}, {}, {}, true);
    auto* unchecked = map.AddAction("Unchecked", InputActionType::Button);
    map.AddBinding("Checked", "<Keyboard>/enter");
    map.AddBinding("Unchecked", "<Keyboard>/enter");
    // Pressed and stepped while the map is still off, so the key is down but neither action has
    // heard it.
    sim->PressKey(Key::Enter);
    Step();
    // The checked action performs inside Enable() itself: there is no Step() before the
    // expectations.
    map.Enable();
    EXPECT_TRUE(checked->WasPerformedThisFrame());
    EXPECT_FALSE(unchecked->WasPerformedThisFrame());
    sim->ReleaseKey(Key::Enter);
    Step();
    sim->PressKey(Key::Enter);
    Step();
    EXPECT_TRUE(unchecked->WasPerformedThisFrame()) << "a fresh press counts";
}

TEST_F(InputActions, DisablingCancelsWhatIsInProgressAndDisabledMapsIgnoreInput) {
    auto* fire = map.AddAction("Fire", InputActionType::Button);
    map.AddBinding("Fire", "<Keyboard>/f");
    PhaseLog log(fire);
    map.Enable();
    sim->PressKey(Key::F);
    Step();
    log.Take();
    map.Disable();
    EXPECT_EQ(log.Take(), (Phases{"Canceled"}));
    EXPECT_EQ(fire->phase(), InputActionPhase::Disabled);
    // Up and down again while the map is off, which would count as a fresh press if the action
    // were listening.
    sim->ReleaseKey(Key::F);
    sim->PressKey(Key::F);
    Step();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(fire->triggered());
}

TEST_F(InputActions, AKeyReleasedWhileItsMapWasDisabledPressesAgainOnceEnabled) {
    auto* fire = map.AddAction("Fire", InputActionType::Button);
    map.AddBinding("Fire", "<Keyboard>/f");
    PhaseLog log(fire);
    map.Enable();
    sim->PressKey(Key::F);
    Step();
    map.Disable();  // a menu closed by this very press
    sim->ReleaseKey(Key::F);
    Step();
    // Enabling has to go by the key's present state. If the action still took the key for held,
    // the press below would be no change and would perform nothing.
    map.Enable();
    // Drops the cancel left over from Disable(), so that the last check sees only the new press.
    log.Take();
    sim->PressKey(Key::F);
    Step();
    EXPECT_TRUE(fire->WasPerformedThisFrame()) << "the release went unheard, but the key is up";
    EXPECT_EQ(log.Take(), (Phases{"Started", "Performed"}));
}

TEST_F(InputActions, LosingTheDrivingDeviceCancelsTheAction) {
    auto* move = map.AddAction("Move", InputActionType::Value);
    map.AddBinding("Move", "<Gamepad>/leftStick");
    PhaseLog log(move);
    map.Enable();
    sim->Set(pad->leftStick(), glm::vec2(1, 0));
    Step();
    log.Take();
    // Removal alone cancels the action, with no Step() in between, and takes the stick out of its
    // controls.
    system->RemoveDevice(pad);
    // Cleared so that nothing reaches the removed device through the fixture.
    pad = nullptr;
    EXPECT_EQ(log.Take(), (Phases{"Canceled"}));
    EXPECT_TRUE(move->controls().empty());
}

TEST_F(InputActions, ADeviceAddedLaterIsBoundAtOnce) {
    auto* fire = map.AddAction("Fire", InputActionType::Button);
    map.AddBinding("Fire", "<Pen>/tip");
    // Enabled while no pen exists, so the binding has no control yet; adding the pen is enough to
    // connect it, without enabling the map again.
    map.Enable();
    auto* pen = sim->AddPen();
    sim->Press(pen->tip());
    Step();
    EXPECT_TRUE(fire->triggered());
}

TEST_F(InputActions, ACallbackMaySwitchMapsWhileInputIsBeingApplied) {
    InputActionMap other("Other");
    auto* first = map.AddAction("First", InputActionType::Button);
    auto* second = other.AddAction("Second", InputActionType::Button);
    map.AddBinding("First", "<Keyboard>/escape");
    other.AddBinding("Second", "<Keyboard>/escape");
    // The callback disables the map that is calling it and enables another bound to the same key,
    // in the middle of applying that key's press. The input code has to cope with its maps
    // changing at this point.
    first->performed().Add([&](const engine::InputAction::CallbackContext&) {
        map.Disable();
        other.Enable();
    });
    map.Enable();
    sim->PressKey(Key::Escape);
    Step();
    // The perform is still reported for this frame even though the map has since been disabled.
    EXPECT_TRUE(first->WasPerformedThisFrame());
    EXPECT_FALSE(second->WasPerformedThisFrame()) << "the press happened before its map came on";
    EXPECT_TRUE(other.enabled());
    EXPECT_FALSE(map.enabled());
}

TEST_F(InputActions, ReadingTheWrongValueTypeIsReportedOnceAndFallsBack) {
    auto* move = map.AddAction("Move", InputActionType::Value);
    map.AddBinding("Move", "<Gamepad>/leftStick");
    map.Enable();
    // A 3-4-5 triangle: sqrt(0.36 + 0.64) = 1, so the length comes out as a round number.
    sim->Set(pad->leftStick(), glm::vec2(0.6f, 0.8f));
    Step();
    EXPECT_FLOAT_EQ(move->ReadValue<float>(), 1.0f) << "a vector read as a float gives its length";
    EXPECT_TRUE(move->ReadValue<bool>());
    // The repeated read must not log again: the three mismatched reads in this test leave one
    // error in total.
    move->ReadValue<float>();
    EXPECT_EQ(_log.errors().size(), 1u);
}

TEST_F(InputActions, HoldPerformsAfterItsDurationAndCancelsWhenLetGoEarlier) {
    auto* charge = map.AddAction("Charge", InputActionType::Button, {}, {}, {}, "Hold(duration=0.5)");
    map.AddBinding("Charge", "<Keyboard>/c");
    PhaseLog log(charge);
    map.Enable();
    sim->PressKey(Key::C);
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Started"}));
    // With the step of the press this makes 21 frames, which is short of the 0.5 s, so the release
    // below still comes too early.
    Step(20);
    EXPECT_TRUE(log.Take().empty());
    sim->ReleaseKey(Key::C);
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Canceled"}));

    sim->PressKey(Key::C);
    // The first frame applies the press and the other 30 carry the hold to its 0.5 s. Time from
    // the attempt that was cancelled above does not count towards it.
    Step(31);
    EXPECT_EQ(log.Take(), (Phases{"Started", "Performed"}));
    // A hold that has performed still ends with Canceled when the key comes up.
    sim->ReleaseKey(Key::C);
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Canceled"}));
}

TEST_F(InputActions, PressCanPerformOnRelease) {
    auto* confirm = map.AddAction("Confirm", InputActionType::Button, {}, {}, {}, "Press(behavior=1)");
    map.AddBinding("Confirm", "<Keyboard>/enter");
    PhaseLog log(confirm);
    map.Enable();
    sim->PressKey(Key::Enter);
    Step();
    EXPECT_EQ(log.Take(), (Phases{"Started"}));
    sim->ReleaseKey(Key::Enter);
    Step();
    // With behavior=1 the release performs instead of cancelling, and the action returns to
    // Waiting without a Canceled.
    EXPECT_EQ(log.Take(), (Phases{"Performed"}));
    EXPECT_EQ(confirm->phase(), InputActionPhase::Waiting);
}

TEST_F(InputActions, MasksAndDeviceListsLimitWhatBinds) {
    engine::InputActionAsset asset("Limited");
    InputActionMap* limited = asset.AddActionMap("Limited");
    auto* fire = limited->AddAction("Fire", InputActionType::Button);
    engine::InputBinding keys;
    keys.action = "Fire";
    keys.path = "<Keyboard>/f";
    keys.groups = "Keyboard";
    // Copied from the keyboard binding to keep the same action; only the path and the group
    // change.
    engine::InputBinding buttons = keys;
    buttons.path = "<Gamepad>/buttonSouth";
    buttons.groups = "Gamepad";
    limited->AddBinding(keys);
    limited->AddBinding(buttons);
    asset.Enable();
    EXPECT_EQ(fire->controls().size(), 2u);
    // Applies to the enabled asset at once: the keyboard control is dropped without a step or
    // another Enable().
    asset.SetBindingMask(engine::InputBinding::MaskByGroup("Gamepad"));
    ASSERT_EQ(fire->controls().size(), 1u);
    EXPECT_EQ(fire->controls()[0], pad->buttonSouth());
    // The mask has to go before the device list is tried, as the Gamepad mask and a keyboard-only
    // list would together leave no control.
    asset.SetBindingMask(std::nullopt);
    asset.SetDevices(std::vector<engine::InputDevice*>{keyboard});
    ASSERT_EQ(fire->controls().size(), 1u);
    EXPECT_EQ(fire->controls()[0], keyboard->key(Key::F));

    engine::InputAction* found = nullptr;
    // Returns the binding's index, 1 for the second one added, and sets found to its action. When
    // nothing matches, it returns -1 and resets found to null, although it still held an action
    // from the call before.
    EXPECT_EQ(asset.FindBinding(engine::InputBinding::MaskByPath("<Gamepad>/buttonSouth"), found), 1);
    EXPECT_EQ(found, fire);
    EXPECT_EQ(asset.FindBinding(engine::InputBinding::MaskByGroup("Touch"), found), -1);
    EXPECT_EQ(found, nullptr);
}

} // namespace
