#pragma once
// A keyboard: one button per key, named by position ("a", "leftCtrl", "numpadEnter"),
// each showing the character it types on the current layout as its display name, so
// that "<Keyboard>/#(a)" finds the key that types "a". Synthetic "anyKey", "shift",
// "ctrl" and "alt" combine the keys.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Key.h"

namespace engine {

class Keyboard : public InputDevice {
public:
    Keyboard();

    // The keyboard most recently added to the current input system, or null.
    static Keyboard* current();

    InputControl* key(Key key) const;
    InputControl* operator[](Key k) const { return key(k); }
    InputControl* anyKey() const { return _anyKey; }
    InputControl* shiftKey() const { return _shift; }
    InputControl* ctrlKey() const { return _ctrl; }
    InputControl* altKey() const { return _alt; }
    // The real keys, without the synthetic ones.
    const std::array<InputControl*, static_cast<int>(Key::Count)>& keys() const { return _keys; }

    // The key that types `character` on the current layout, or null.
    InputControl* FindKeyOnCurrentKeyboardLayout(std::string_view character) const;
    // Changes what a key types (a layout change); empty puts back the key's name.
    void SetKeyCharacter(Key key, std::string character);
    // The control name of a key ("space", "1", "numpadEnter").
    static const char* ControlName(Key key);
    // What the key types on a US layout, or "" for keys that type nothing.
    static const char* UsCharacter(Key key);

    // Text typed, one character (UTF-8) at a time.
    Event<const std::string&>& onTextInput() { return _textInput; }

private:
    friend class InputSystem;

    std::array<InputControl*, static_cast<int>(Key::Count)> _keys{};
    InputControl* _anyKey = nullptr;
    InputControl* _shift = nullptr;
    InputControl* _ctrl = nullptr;
    InputControl* _alt = nullptr;
    Event<const std::string&> _textInput;
};

} // namespace engine
