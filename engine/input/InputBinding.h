#pragma once
// One binding of an action description: a control path (or, for a composite,
// the composite's name and parameters), its processors and interactions, the
// groups it belongs to, the action it serves. Composite parts follow their
// composite, with the part's name as the binding name.
#include <string>
#include <string_view>

namespace engine {

struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;

    // A mask that matches the bindings of a group ("Keyboard;Gamepad" style lists).
    static InputBinding MaskByGroup(std::string group);
    static InputBinding MaskByPath(std::string path);

    // As a mask: every field that is set (path, groups, action, id) must match.
    bool Matches(const InputBinding& binding) const;
    bool InGroup(std::string_view group) const;
};

} // namespace engine
