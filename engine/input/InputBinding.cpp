/*
 * Turns a binding into a filter for other bindings: the mask builders set one field, and matching
 * skips whichever mask fields stay empty. Group lists are split at semicolons through views,
 * without copying the entries.
 */
#include "engine/input/InputBinding.h"

#include "engine/input/InputControlPath.h"

namespace engine {

InputBinding InputBinding::MaskByGroup(std::string group) {
    InputBinding mask;
    mask.groups = std::move(group);
    return mask;
}

InputBinding InputBinding::MaskByPath(std::string path) {
    InputBinding mask;
    mask.path = std::move(path);
    return mask;
}

bool InputBinding::InGroup(std::string_view group) const {
    std::string_view rest = groups;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        if (InputControlPath::NamesEqual(rest.substr(0, semicolon), group)) {
            return true;
        }
        // Without a semicolon the entry just tested was the last, so the view is emptied to end
        // the loop.
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    }
    return false;
}

bool InputBinding::Matches(const InputBinding& binding) const {
    if (!path.empty() && !InputControlPath::NamesEqual(path, binding.path)) {
        return false;
    }
    if (!action.empty() && !InputControlPath::NamesEqual(action, binding.action)) {
        return false;
    }
    if (!id.empty() && !InputControlPath::NamesEqual(id, binding.id)) {
        return false;
    }
    // One shared group is enough: a mask of "A;B" accepts a binding in "B;C" because the second
    // pass finds B.
    if (!groups.empty()) {
        bool any = false;
        std::string_view rest = groups;
        while (!rest.empty() && !any) {
            const std::size_t semicolon = rest.find(';');
            any = binding.InGroup(rest.substr(0, semicolon));
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        }
        if (!any) {
            return false;
        }
    }
    return true;
}

} // namespace engine
