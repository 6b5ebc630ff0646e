#include "engine/input/Keyboard.h"

#include "engine/input/InputControlPath.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

struct KeyName {
    const char* control;
    const char* typed;
};

// In the order of the Key enumeration.
constexpr KeyName kKeyNames[] = {
    {"", ""},
    {"space", " "}, {"enter", ""}, {"tab", ""}, {"backquote", "`"}, {"quote", "'"}, {"semicolon", ";"},
    {"comma", ","}, {"period", "."}, {"slash", "/"}, {"backslash", "\\"},
    {"leftBracket", "["}, {"rightBracket", "]"}, {"minus", "-"}, {"equals", "="},
    {"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"e", "e"}, {"f", "f"}, {"g", "g"}, {"h", "h"}, {"i", "i"},
    {"j", "j"}, {"k", "k"}, {"l", "l"}, {"m", "m"}, {"n", "n"}, {"o", "o"}, {"p", "p"}, {"q", "q"}, {"r", "r"},
    {"s", "s"}, {"t", "t"}, {"u", "u"}, {"v", "v"}, {"w", "w"}, {"x", "x"}, {"y", "y"}, {"z", "z"},
    {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"}, {"9", "9"}, {"0", "0"},
    {"leftShift", ""}, {"rightShift", ""}, {"leftAlt", ""}, {"rightAlt", ""}, {"leftCtrl", ""}, {"rightCtrl", ""},
    {"leftMeta", ""}, {"rightMeta", ""}, {"contextMenu", ""},
    {"escape", ""}, {"leftArrow", ""}, {"rightArrow", ""}, {"upArrow", ""}, {"downArrow", ""}, {"backspace", ""},
    {"pageDown", ""}, {"pageUp", ""}, {"home", ""}, {"end", ""},
    {"insert", ""}, {"delete", ""}, {"capsLock", ""}, {"numLock", ""}, {"printScreen", ""}, {"scrollLock", ""}, {"pause", ""},
    {"numpadEnter", ""}, {"numpadDivide", "/"}, {"numpadMultiply", "*"}, {"numpadPlus", "+"}, {"numpadMinus", "-"},
    {"numpadPeriod", "."}, {"numpadEquals", "="},
    {"numpad0", "0"}, {"numpad1", "1"}, {"numpad2", "2"}, {"numpad3", "3"}, {"numpad4", "4"},
    {"numpad5", "5"}, {"numpad6", "6"}, {"numpad7", "7"}, {"numpad8", "8"}, {"numpad9", "9"},
    {"f1", ""}, {"f2", ""}, {"f3", ""}, {"f4", ""}, {"f5", ""}, {"f6", ""},
    {"f7", ""}, {"f8", ""}, {"f9", ""}, {"f10", ""}, {"f11", ""}, {"f12", ""},
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count), "one name per key");

float Either(const InputControl* a, const InputControl* b) { return std::max(a->ReadFloat(), b->ReadFloat()); }

} // namespace

Keyboard::Keyboard() : InputDevice("Keyboard", {}) {
    _anyKey = AddControl("anyKey", InputControlKind::Button);
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        InputControl* control = AddControl(kKeyNames[i].control, InputControlKind::Button);
        control->SetDisplayName(kKeyNames[i].typed[0] != '\0' ? kKeyNames[i].typed : kKeyNames[i].control);
        _keys[i] = control;
    }
    _shift = AddControl("shift", InputControlKind::Button);
    _ctrl = AddControl("ctrl", InputControlKind::Button);
    _alt = AddControl("alt", InputControlKind::Button);
    const auto* self = this;
    Derive(_anyKey, [self] {
        for (const InputControl* control : self->_keys) {
            if (control != nullptr && StoredValue(control) >= kDefaultButtonPressPoint) {
                return 1.0f;
            }
        }
        return 0.0f;
    });
    InputControl* leftShift = key(Key::LeftShift);
    InputControl* rightShift = key(Key::RightShift);
    InputControl* leftCtrl = key(Key::LeftCtrl);
    InputControl* rightCtrl = key(Key::RightCtrl);
    InputControl* leftAlt = key(Key::LeftAlt);
    InputControl* rightAlt = key(Key::RightAlt);
    Derive(_shift, [leftShift, rightShift] { return Either(leftShift, rightShift); });
    Derive(_ctrl, [leftCtrl, rightCtrl] { return Either(leftCtrl, rightCtrl); });
    Derive(_alt, [leftAlt, rightAlt] { return Either(leftAlt, rightAlt); });
}

Keyboard* Keyboard::current() {
    InputSystem* system = InputSystem::Instance();
    return system != nullptr ? system->FindCurrent<Keyboard>() : nullptr;
}

InputControl* Keyboard::key(Key key) const {
    const int index = static_cast<int>(key);
    return index > 0 && index < static_cast<int>(Key::Count) ? _keys[index] : nullptr;
}

InputControl* Keyboard::FindKeyOnCurrentKeyboardLayout(std::string_view character) const {
    for (InputControl* control : _keys) {
        if (control != nullptr && InputControlPath::NamesEqual(control->displayName(), character)) {
            return control;
        }
    }
    return nullptr;
}

void Keyboard::SetKeyCharacter(Key k, std::string character) {
    if (InputControl* control = key(k)) {
        control->SetDisplayName(character.empty() ? control->name() : std::move(character));
    }
}

const char* Keyboard::ControlName(Key key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < static_cast<int>(Key::Count) ? kKeyNames[index].control : "";
}

const char* Keyboard::UsCharacter(Key key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < static_cast<int>(Key::Count) ? kKeyNames[index].typed : "";
}

} // namespace engine
