#pragma once
// Control paths as bindings write them:
//   "<Mouse>/leftButton"               a control of every device of a layout (or derived from it)
//   "<Touchscreen>/touch*/position"    '*' matches any run of characters in one name
//   "<Keyboard>/#(a)"                  the key that types "a" on the current keyboard layout
//   "/Mouse1/position", "*/press"      a device by name, or any device
// Names compare case-insensitively.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputControl;
class InputDevice;

class InputControlPath {
public:
    static bool NamesEqual(std::string_view a, std::string_view b);
    // '*' stands for any run of characters.
    static bool NameMatches(std::string_view pattern, std::string_view name);

    // False when the path cannot be read at all ("", "<Mouse", "<>/x").
    static bool IsWellFormed(std::string_view path);
    // The layout named in "<Layout>/...", or empty.
    static std::string LayoutOf(std::string_view path);

    // Appends the controls of `device` that the path names, in the device's control order.
    static void Match(std::string_view path, InputDevice& device, std::vector<InputControl*>& out);
    static bool Matches(std::string_view path, const InputControl& control);
};

} // namespace engine
