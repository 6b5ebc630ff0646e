/*
 * Reads a binding path into a device test and a list of name segments, then walks a device's
 * control tree for the controls it names. Parsing settles whether the path is valid; matching goes
 * on only for a valid path with at least one segment. The walk pairs one segment with one level of
 * the tree, so a path reaches controls only at the depth it spells out. Nothing is cached: a path
 * is parsed again on each call.
 */
#include "engine/input/InputControlPath.h"

#include <algorithm>
#include <cctype>

#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"

namespace engine {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The views point into the text given to Parse, so a ParsedPath must not outlive it. When valid is
// false the other fields may be half filled, so check it first.
struct ParsedPath {
    enum class DeviceMatch { Layout, Name, Any } deviceMatch = DeviceMatch::Any;
    std::string_view device;
    std::vector<std::string_view> segments;
    bool valid = false;
};

ParsedPath Parse(std::string_view path) {
    ParsedPath parsed;
    std::string_view rest;
    if (path.starts_with('<')) {
        const std::size_t close = path.find('>');
        // A '>' at index 1 means "<>", a layout without a name.
        if (close == std::string_view::npos || close == 1) {
            return parsed;
        }
        parsed.deviceMatch = ParsedPath::DeviceMatch::Layout;
        parsed.device = path.substr(1, close - 1);
        rest = path.substr(close + 1);
    } else if (path.starts_with("*/") || path == "*") {
        parsed.deviceMatch = ParsedPath::DeviceMatch::Any;
        rest = path.substr(1);
    } else if (path.starts_with('/')) {
        const std::size_t next = path.find('/', 1);
        parsed.deviceMatch = ParsedPath::DeviceMatch::Name;
        // In "/Mouse1/position" the second slash is at 7, so the device is the 6 characters from
        // index 1. Without a second slash the name runs to the end.
        parsed.device = path.substr(1, next == std::string_view::npos ? std::string_view::npos : next - 1);
        if (parsed.device.empty()) {
            return parsed;
        }
        rest = next == std::string_view::npos ? std::string_view() : path.substr(next);
    } else {
        return parsed;
    }
    while (!rest.empty()) {
        if (rest.front() != '/') {
            return parsed;
        }
        rest.remove_prefix(1);
        std::size_t end = 0;
        // "#(/)" may hold a slash: read to the closing parenthesis.
        if (rest.starts_with("#(")) {
            end = rest.find(')');
            if (end == std::string_view::npos) {
                return parsed;
            }
            ++end;
        } else {
            // For the last segment find gives npos, which min turns into the remaining length. A
            // trailing or doubled slash gives length 0 and is refused below.
            end = std::min(rest.find('/'), rest.size());
        }
        const std::string_view segment = rest.substr(0, end);
        if (segment.empty()) {
            return parsed;
        }
        parsed.segments.push_back(segment);
        rest.remove_prefix(end);
    }
    parsed.valid = true;
    return parsed;
}

bool DeviceMatches(const ParsedPath& parsed, const InputDevice& device) {
    switch (parsed.deviceMatch) {
    case ParsedPath::DeviceMatch::Layout:
        return device.IsA(parsed.device);
    case ParsedPath::DeviceMatch::Name:
        return InputControlPath::NamesEqual(device.name(), parsed.device);
    case ParsedPath::DeviceMatch::Any:
        return true;
    }
    return false;
}

bool SegmentMatches(std::string_view segment, const InputControl& control) {
    if (segment.starts_with("#(") && segment.ends_with(')')) {
        // "#(a)" has 4 characters, so 4 - 3 = 1 is taken from index 2: "a". It is compared whole,
        // so a '*' inside the parentheses is an ordinary character.
        return InputControlPath::NamesEqual(control.displayName(), segment.substr(2, segment.size() - 3));
    }
    return InputControlPath::NameMatches(segment, control.name());
}

// Needs index < segments.size(); Match ensures it by turning away paths without segments.
void MatchBelow(const std::vector<InputControl*>& candidates, const std::vector<std::string_view>& segments, std::size_t index,
                std::vector<InputControl*>& out) {
    for (InputControl* control : candidates) {
        if (!SegmentMatches(segments[index], *control)) {
            continue;
        }
        if (index + 1 == segments.size()) {
            out.push_back(control);
        } else {
            MatchBelow(control->children(), segments, index + 1, out);
        }
    }
}

} // namespace

bool InputControlPath::NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The text before the first '*' must open the name; the rest of the pattern is tried against what
// remains, shortened one character at a time down to nothing. "touch*" on "touch3" fails with "3"
// left and succeeds with nothing left, because an empty pattern equals only an empty name.
bool InputControlPath::NameMatches(std::string_view pattern, std::string_view name) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {
        return NamesEqual(pattern, name);
    }
    const std::string_view head = pattern.substr(0, star);
    const std::string_view tail = pattern.substr(star + 1);
    if (name.size() < head.size() || !NamesEqual(name.substr(0, head.size()), head)) {
        return false;
    }
    // Try every split of the remainder, so "touch*" and "*Button" and "a*b*c" all work.
    for (std::size_t start = head.size(); start <= name.size(); ++start) {
        if (NameMatches(tail, name.substr(start))) {
            return true;
        }
    }
    return false;
}

// "<Mouse>" and "*" pass here, although Match finds no control for them.
bool InputControlPath::IsWellFormed(std::string_view path) { return Parse(path).valid; }

std::string InputControlPath::LayoutOf(std::string_view path) {
    const ParsedPath parsed = Parse(path);
    return parsed.valid && parsed.deviceMatch == ParsedPath::DeviceMatch::Layout ? std::string(parsed.device) : std::string();
}

void InputControlPath::Match(std::string_view path, InputDevice& device, std::vector<InputControl*>& out) {
    const ParsedPath parsed = Parse(path);
    if (!parsed.valid || parsed.segments.empty() || !DeviceMatches(parsed, device)) {
        return;
    }
    MatchBelow(device.controls(), parsed.segments, 0, out);
}

bool InputControlPath::Matches(std::string_view path, const InputControl& control) {
    if (control.device() == nullptr) {
        return false;
    }
    // Controls are compared by address, so a control of the same name on another device does not
    // count.
    std::vector<InputControl*> found;
    Match(path, *control.device(), found);
    return std::find(found.begin(), found.end(), &control) != found.end();
}

} // namespace engine
