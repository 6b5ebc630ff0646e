#pragma once
#include <string>

namespace kestrel {

class StringExtensions {
public:
    // The first character in lower case, the rest unchanged; an empty text stays empty.
    static std::string FixFirstCharacterLowerCase(const std::string& inputStr);
};

} // namespace kestrel
