#include "kestrel/quorvia/StringExtensions.h"

#include <cctype>

namespace kestrel {

std::string StringExtensions::FixFirstCharacterLowerCase(const std::string& inputStr) {
    if (inputStr.empty()) {
        return inputStr;
    }
    std::string fixed = inputStr;
    fixed[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(fixed[0])));
    return fixed;
}

} // namespace kestrel
