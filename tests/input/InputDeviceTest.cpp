#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/input/EnhancedTouchSupport.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/SdlInputFeed.h"
#include "tests/input/InputTestSupport.h"

namespace {

using engine::InputControl;
using engine::Key;
using engine::TouchPhase;
using vtest::InputTest;

class InputDevices : public InputTest {};

TEST_F(InputDevices, ChangesWaitForTheNextFrameAndButtonsKnowTheFrameTheyMoved) {
    auto* keyboard = sim->AddKeyboard();
    InputControl* space = keyboard->key(Key::Space);
    sim->PressKey(Key::Space);
    EXPECT_FALSE(space->isPressed()) << "nothing changes before the input update";

    Step();
    EXPECT_TRUE(space->isPressed());
    EXPECT_TRUE(space->wasPressedThisFrame());
    EXPECT_TRUE(keyboard->anyKey()->isPressed());

    Step();
    EXPECT_TRUE(space->isPressed());
    EXPECT_FALSE(space->wasPressedThisFrame());

    sim->ReleaseKey(Key::Space);
    Step();
    EXPECT_FALSE(space->isPressed());
    EXPECT_TRUE(space->wasReleasedThisFrame());
    EXPECT_FALSE(keyboard->anyKey()->isPressed());
}

TEST_F(InputDevices, APressAndReleaseBetweenTwoFramesIsStillSeen) {
    auto* keyboard = sim->AddKeyboard();
    sim->PressKey(Key::Escape);
    sim->ReleaseKey(Key::Escape);
    Step();
    InputControl* escape = keyboard->key(Key::Escape);
    EXPECT_FALSE(escape->isPressed());
    EXPECT_TRUE(escape->wasPressedThisFrame());
    EXPECT_TRUE(escape->wasReleasedThisFrame());
}

TEST_F(InputDevices, SyntheticControlsFollowTheRealOnesAndAreMarked) {
    auto* keyboard = sim->AddKeyboard();
    auto* mouse = sim->AddMouse();
    sim->PressKey(Key::RightCtrl);
    sim->Press(mouse->leftButton());
    Step();
    EXPECT_TRUE(keyboard->ctrlKey()->isPressed());
    EXPECT_FALSE(keyboard->shiftKey()->isPressed());
    EXPECT_TRUE(mouse->press()->isPressed());
    EXPECT_TRUE(mouse->press()->wasPressedThisFrame());
    EXPECT_TRUE(mouse->press()->synthetic());
    EXPECT_TRUE(keyboard->anyKey()->synthetic());
    EXPECT_FALSE(mouse->leftButton()->synthetic());
}

TEST_F(InputDevices, MouseMovementAndScrollLastOneFrame) {
    auto* mouse = sim->AddMouse();
    sim->MoveMouse({100, 50});
    sim->MoveMouse({103, 46});
    sim->Scroll({0, 1});
    Step();
    EXPECT_EQ(mouse->position()->ReadVector2(), glm::vec2(103, 46));
    EXPECT_EQ(mouse->delta()->ReadVector2(), glm::vec2(103, 46)) << "movements of one frame add up";
    EXPECT_EQ(mouse->scroll()->ReadVector2(), glm::vec2(0, 1));

    Step();
    EXPECT_EQ(mouse->position()->ReadVector2(), glm::vec2(103, 46));
    EXPECT_EQ(mouse->delta()->ReadVector2(), glm::vec2(0, 0));
    EXPECT_EQ(mouse->scroll()->ReadVector2(), glm::vec2(0, 0));
}

TEST_F(InputDevices, TouchesGoThroughTheirPhasesAndThePrimaryTouchIsTheFirstOfAGesture) {
    auto* screen = sim->AddTouchscreen();
    sim->BeginTouch(1, {10, 20});
    Step();
    engine::TouchState primary = screen->primaryTouchState();
    EXPECT_EQ(primary.touchId, 1);
    EXPECT_EQ(primary.phase, TouchPhase::Began);
    EXPECT_EQ(primary.startPosition, glm::vec2(10, 20));
    EXPECT_TRUE(screen->press()->wasPressedThisFrame());

    sim->BeginTouch(2, {200, 200});
    sim->MoveTouch(1, {15, 25});
    Step();
    primary = screen->primaryTouchState();
    EXPECT_EQ(primary.touchId, 1) << "a second finger does not take over";
    EXPECT_EQ(primary.phase, TouchPhase::Moved);
    EXPECT_EQ(primary.position, glm::vec2(15, 25));
    EXPECT_EQ(primary.delta, glm::vec2(5, 5));
    EXPECT_EQ(primary.startPosition, glm::vec2(10, 20));
    EXPECT_EQ(screen->position()->ReadVector2(), glm::vec2(15, 25));
    EXPECT_EQ(engine::Touchscreen::ReadTouch(screen->touches()[1]).touchId, 2);

    Step();
    EXPECT_EQ(screen->primaryTouchState().phase, TouchPhase::Stationary);
    EXPECT_EQ(screen->primaryTouchState().delta, glm::vec2(0, 0));

    sim->EndTouch(1, {15, 25});
    Step();
    EXPECT_EQ(screen->primaryTouchState().phase, TouchPhase::Ended);
    EXPECT_FALSE(screen->primaryTouchState().isInProgress());
    EXPECT_TRUE(screen->press()->wasReleasedThisFrame());

    Step();
    EXPECT_EQ(screen->primaryTouchState().phase, TouchPhase::None);
    sim->BeginTouch(3, {50, 50});
    Step();
    EXPECT_EQ(screen->primaryTouchState().touchId, 1) << "touch 2 is still down, so 3 does not become primary";
    EXPECT_FALSE(screen->primaryTouchState().isInProgress());
    sim->EndTouch(2, {0, 0});
    sim->EndTouch(3, {0, 0});
    Step(2);
    sim->BeginTouch(4, {1, 1});
    Step();
    EXPECT_EQ(screen->primaryTouchState().touchId, 4) << "a touch on an empty screen becomes primary";
}

TEST_F(InputDevices, ATouchBegunAndMovedInOneFrameStillShowsBegan) {
    auto* screen = sim->AddTouchscreen();
    sim->BeginTouch(7, {0, 0});
    sim->MoveTouch(7, {4, 0});
    Step();
    EXPECT_EQ(screen->primaryTouchState().phase, TouchPhase::Began);
    EXPECT_EQ(screen->primaryTouchState().position, glm::vec2(4, 0));
}

TEST_F(InputDevices, MultiTouchTrackingListsTouchesOnlyWhileOn) {
    sim->AddTouchscreen();
    sim->BeginTouch(1, {1, 1});
    sim->BeginTouch(2, {2, 2});
    Step();
    EXPECT_TRUE(engine::EnhancedTouchSupport::activeTouches().empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "multi-touch tracking is off"));
    engine::EnhancedTouchSupport::Enable();
    ASSERT_EQ(engine::EnhancedTouchSupport::activeTouches().size(), 2u);
    EXPECT_EQ(engine::EnhancedTouchSupport::activeTouches()[1].touchId, 2);
}

TEST_F(InputDevices, PathsFindControlsByLayoutWildcardAndTypedCharacter) {
    auto* keyboard = sim->AddKeyboard();
    auto* screen = sim->AddTouchscreen();
    sim->AddMouse();
    auto* pad = sim->AddGamepad("DualShockGamepad", true);

    std::vector<InputControl*> found;
    system->FindControls("<Touchscreen>/touch*/position", found);
    EXPECT_EQ(found.size(), 10u);
    EXPECT_EQ(found[3], screen->touches()[3]->GetChild("position"));

    EXPECT_EQ(system->FindControl("<Keyboard>/#(q)"), keyboard->key(Key::Q));
    keyboard->SetKeyCharacter(Key::A, "q");  // a layout that swaps the two keys
    keyboard->SetKeyCharacter(Key::Q, "a");
    EXPECT_EQ(system->FindControl("<Keyboard>/#(q)"), keyboard->key(Key::A));
    EXPECT_EQ(system->FindControl("<Keyboard>/q"), keyboard->key(Key::Q)) << "names stay with the position";

    EXPECT_EQ(system->FindControl("<Gamepad>/buttonSouth"), pad->buttonSouth()) << "families derive from Gamepad";
    EXPECT_EQ(system->FindControl("<DualShockGamepad>/touchpadButton"), pad->touchpadButton());
    EXPECT_EQ(system->FindControl("<XInputController>/buttonSouth"), nullptr);
    EXPECT_EQ(system->FindControl("<Pointer>/position"), system->FindCurrent<engine::Touchscreen>()->position());
    EXPECT_EQ(system->FindControl("/Keyboard/ESCAPE"), keyboard->key(Key::Escape)) << "names compare case-insensitively";
    EXPECT_EQ(system->FindControl("<Gamepad>/leftStick/up"), pad->leftStick()->GetChild("up"));
    EXPECT_EQ(system->FindControl("<Mouse"), nullptr);
    EXPECT_FALSE(engine::InputControlPath::IsWellFormed("<Mouse"));
    EXPECT_FALSE(engine::InputControlPath::IsWellFormed("Mouse/leftButton"));
}

TEST_F(InputDevices, GamepadsStartDisabledAndTakeNoInputUntilEnabled) {
    auto* pad = sim->AddGamepad();
    EXPECT_FALSE(pad->enabled());
    EXPECT_EQ(engine::Gamepad::current(), nullptr);
    EXPECT_EQ(system->FindControl("<Gamepad>/buttonSouth"), nullptr);
    sim->Press(pad->buttonSouth());
    Step();
    EXPECT_FALSE(pad->buttonSouth()->isPressed());

    system->EnableDevice(pad);
    sim->Set(pad->leftStick(), glm::vec2(0, -0.8f));
    sim->Press(pad->dpad()->GetChild("left"));
    Step();
    EXPECT_EQ(engine::Gamepad::current(), pad);
    EXPECT_FLOAT_EQ(pad->leftStick()->GetChild("down")->ReadFloat(), 0.8f);
    EXPECT_TRUE(pad->leftStick()->GetChild("down")->isPressed());
    EXPECT_EQ(pad->dpad()->ReadVector2(), glm::vec2(-1, 0));
}

TEST_F(InputDevices, RemovedDevicesDropTheirQueuedChanges) {
    auto* keyboard = sim->AddKeyboard();
    sim->PressKey(Key::A);
    system->RemoveDevice(keyboard);
    Step();
    EXPECT_EQ(engine::Keyboard::current(), nullptr);
}

// ---------------------------------------------------------------- window events

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

TEST_F(InputDevices, WindowEventsDriveKeyboardMouseAndTouch) {
    system->sdlFeed().SetScreenSize({800, 600});
    system->HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    system->HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 150;
    motion.motion.xrel = 4;
    motion.motion.yrel = 6;
    system->HandleSdlEvent(motion);

    SDL_Event fromTouch = motion;
    fromTouch.motion.which = SDL_TOUCH_MOUSEID;
    fromTouch.motion.x = 700;
    system->HandleSdlEvent(fromTouch);

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 100;
    button.button.y = 150;
    system->HandleSdlEvent(button);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    system->HandleSdlEvent(finger);
    Step();

    auto* keyboard = engine::Keyboard::current();
    auto* mouse = engine::Mouse::current();
    auto* screen = engine::Touchscreen::current();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(keyboard->key(Key::NumpadEnter)->isPressed());
    EXPECT_TRUE(keyboard->key(Key::W)->isPressed());
    EXPECT_EQ(mouse->position()->ReadVector2(), glm::vec2(100, 450)) << "y counts up from the bottom; touch-made moves left out";
    EXPECT_EQ(mouse->delta()->ReadVector2(), glm::vec2(4, -6));
    EXPECT_TRUE(mouse->rightButton()->isPressed());
    const engine::TouchState touch = screen->primaryTouchState();
    EXPECT_EQ(touch.touchId, 1);
    EXPECT_EQ(touch.position, glm::vec2(200, 450));

    system->HandleSdlEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    finger.type = SDL_FINGERUP;
    system->HandleSdlEvent(finger);
    Step();
    EXPECT_FALSE(keyboard->key(Key::W)->isPressed());
    EXPECT_EQ(screen->primaryTouchState().phase, TouchPhase::Ended);
}

TEST_F(InputDevices, TypedTextArrivesOneCharacterAtATime) {
    auto* keyboard = sim->AddKeyboard();
    std::string typed;
    int calls = 0;
    keyboard->onTextInput().Add([&](const std::string& character) {
        typed += character;
        ++calls;
    });
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "h\xC3\xA9");
    system->HandleSdlEvent(text);
    sim->TypeText("!");
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(typed, "h\xC3\xA9!");
    EXPECT_EQ(calls, 3);
}

} // namespace
