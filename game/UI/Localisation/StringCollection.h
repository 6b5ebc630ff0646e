#pragma once
// A designer list of localised strings: {"_strings": [{"table", "key"}, ...]}.
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"

namespace virel {

class StringCollection {
public:
    int Count() const { return static_cast<int>(_strings.size()); }
    // The localised text of the i-th string; "" (logged) outside the list.
    std::string operator[](int index) const;
    // The text at a uniformly drawn index; "" for an empty list.
    std::string GetRandom() const;

    void SetStrings(std::vector<engine::LocalizedString> strings) { _strings = std::move(strings); }
    // Logged and empty when the document is missing or malformed.
    static StringCollection Load(const std::string& assetName);

private:
    std::vector<engine::LocalizedString> _strings;
};

} // namespace virel
