#include "engine/input/SdlInputFeed.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    Key key;
};

constexpr ScancodeKey kScancodes[] = {
    {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_GRAVE, Key::Backquote}, {SDL_SCANCODE_APOSTROPHE, Key::Quote}, {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_COMMA, Key::Comma}, {SDL_SCANCODE_PERIOD, Key::Period}, {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket}, {SDL_SCANCODE_MINUS, Key::Minus}, {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift}, {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt}, {SDL_SCANCODE_LCTRL, Key::LeftCtrl}, {SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LGUI, Key::LeftMeta}, {SDL_SCANCODE_RGUI, Key::RightMeta}, {SDL_SCANCODE_APPLICATION, Key::ContextMenu},
    {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_LEFT, Key::LeftArrow}, {SDL_SCANCODE_RIGHT, Key::RightArrow},
    {SDL_SCANCODE_UP, Key::UpArrow}, {SDL_SCANCODE_DOWN, Key::DownArrow}, {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown}, {SDL_SCANCODE_PAGEUP, Key::PageUp}, {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End}, {SDL_SCANCODE_INSERT, Key::Insert}, {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_CAPSLOCK, Key::CapsLock}, {SDL_SCANCODE_NUMLOCKCLEAR, Key::NumLock},
    {SDL_SCANCODE_PRINTSCREEN, Key::PrintScreen}, {SDL_SCANCODE_SCROLLLOCK, Key::ScrollLock}, {SDL_SCANCODE_PAUSE, Key::Pause},
    {SDL_SCANCODE_KP_ENTER, Key::NumpadEnter}, {SDL_SCANCODE_KP_DIVIDE, Key::NumpadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, Key::NumpadMultiply}, {SDL_SCANCODE_KP_PLUS, Key::NumpadPlus},
    {SDL_SCANCODE_KP_MINUS, Key::NumpadMinus}, {SDL_SCANCODE_KP_PERIOD, Key::NumpadPeriod},
    {SDL_SCANCODE_KP_EQUALS, Key::NumpadEquals}, {SDL_SCANCODE_KP_0, Key::Numpad0},
};

// Splits UTF-8 text into characters.
std::vector<std::string> Characters(const char* text) {
    std::vector<std::string> out;
    for (const char* p = text; *p != '\0';) {
        int length = 1;
        const auto lead = static_cast<unsigned char>(*p);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        std::string character;
        for (int i = 0; i < length && p[i] != '\0'; ++i) {
            character += p[i];
        }
        p += character.size();
        out.push_back(std::move(character));
    }
    return out;
}

InputControl* MouseButton(Mouse& mouse, Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return mouse.leftButton();
    case SDL_BUTTON_RIGHT:
        return mouse.rightButton();
    case SDL_BUTTON_MIDDLE:
        return mouse.middleButton();
    case SDL_BUTTON_X1:
        return mouse.backButton();
    case SDL_BUTTON_X2:
        return mouse.forwardButton();
    default:
        return nullptr;
    }
}

} // namespace

SdlInputFeed::SdlInputFeed(InputSystem& system) : _system(system) {}

Key SdlInputFeed::KeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + scancode - SDL_SCANCODE_1);
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + scancode - SDL_SCANCODE_F1);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Numpad1) + scancode - SDL_SCANCODE_KP_1);
    }
    for (const ScancodeKey& entry : kScancodes) {
        if (entry.scancode == scancode) {
            return entry.key;
        }
    }
    return Key::None;
}

void SdlInputFeed::AttachWindow(SDL_Window* window) {
    if (window != nullptr) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        _screenSize = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    }
    EnsureKeyboard();
    EnsureMouse();
    if (SDL_GetNumTouchDevices() > 0) {
        EnsureTouchscreen();
    }
    RefreshKeyboardLayout();
}

void SdlInputFeed::RefreshKeyboardLayout() {
    Keyboard* keyboard = EnsureKeyboard();
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const Key key = KeyFromScancode(scancode);
        if (key == Key::None || Keyboard::UsCharacter(key)[0] == '\0') {
            continue;  // keys that type nothing keep their names
        }
        const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        if (code > 0 && (code & SDLK_SCANCODE_MASK) == 0) {
            keyboard->SetKeyCharacter(key, Utf8::Encode(static_cast<char32_t>(code)));
        }
    }
}

Keyboard* SdlInputFeed::EnsureKeyboard() {
    Keyboard* keyboard = _system.FindCurrent<Keyboard>();
    return keyboard != nullptr ? keyboard : _system.AddDevice<Keyboard>();
}

Mouse* SdlInputFeed::EnsureMouse() {
    Mouse* mouse = _system.FindCurrent<Mouse>();
    return mouse != nullptr ? mouse : _system.AddDevice<Mouse>();
}

Touchscreen* SdlInputFeed::EnsureTouchscreen() {
    Touchscreen* screen = _system.FindCurrent<Touchscreen>();
    return screen != nullptr ? screen : _system.AddDevice<Touchscreen>();
}

glm::vec2 SdlInputFeed::WindowSize(std::uint32_t windowId) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        _screenSize = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    }
    return _screenSize;
}

glm::vec2 SdlInputFeed::MousePosition(std::uint32_t windowId, int x, int y) {
    const glm::vec2 size = WindowSize(windowId);
    return {static_cast<float>(x), size.y - static_cast<float>(y)};
}

void SdlInputFeed::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const Key key = KeyFromScancode(event.key.keysym.scancode);
        if (key == Key::None || (event.type == SDL_KEYDOWN && event.key.repeat != 0)) {
            return;
        }
        Keyboard* keyboard = EnsureKeyboard();
        _system.QueueWrites(keyboard, {{keyboard->key(key), event.type == SDL_KEYDOWN ? 1.0f : 0.0f, false}});
        return;
    }
    case SDL_TEXTINPUT: {
        Keyboard* keyboard = EnsureKeyboard();
        for (std::string& character : Characters(event.text.text)) {
            _system.QueueText(keyboard, std::move(character));
        }
        return;
    }
    case SDL_KEYMAPCHANGED:
        RefreshKeyboardLayout();
        return;
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        Mouse* mouse = EnsureMouse();
        const glm::vec2 position = MousePosition(event.motion.windowID, event.motion.x, event.motion.y);
        _system.QueueWrites(mouse, {{mouse->position()->GetChild("x"), position.x, false},
                                    {mouse->position()->GetChild("y"), position.y, false},
                                    {mouse->delta()->GetChild("x"), static_cast<float>(event.motion.xrel), true},
                                    {mouse->delta()->GetChild("y"), static_cast<float>(-event.motion.yrel), true}});
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        Mouse* mouse = EnsureMouse();
        InputControl* button = MouseButton(*mouse, event.button.button);
        if (button == nullptr) {
            return;
        }
        const glm::vec2 position = MousePosition(event.button.windowID, event.button.x, event.button.y);
        _system.QueueWrites(mouse, {{mouse->position()->GetChild("x"), position.x, false},
                                    {mouse->position()->GetChild("y"), position.y, false},
                                    {button, event.type == SDL_MOUSEBUTTONDOWN ? 1.0f : 0.0f, false}});
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        Mouse* mouse = EnsureMouse();
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        _system.QueueWrites(mouse, {{mouse->scroll()->GetChild("x"), event.wheel.preciseX * flip, true},
                                    {mouse->scroll()->GetChild("y"), event.wheel.preciseY * flip, true}});
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Touchscreen* screen = EnsureTouchscreen();
        const glm::vec2 size = WindowSize(event.tfinger.windowID);
        const glm::vec2 position(event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y);
        const std::int64_t finger = event.tfinger.fingerId;
        TouchPhase phase = TouchPhase::Moved;
        if (event.type == SDL_FINGERDOWN) {
            _fingerTouchIds[finger] = _nextTouchId++;
            phase = TouchPhase::Began;
        } else if (event.type == SDL_FINGERUP) {
            phase = TouchPhase::Ended;
        }
        auto it = _fingerTouchIds.find(finger);
        if (it == _fingerTouchIds.end()) {
            return;
        }
        _system.QueueTouch(screen, it->second, phase, position);
        if (phase == TouchPhase::Ended) {
            _fingerTouchIds.erase(it);
        }
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            _screenSize = glm::vec2(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
        }
        return;
    default:
        return;
    }
}

} // namespace engine
