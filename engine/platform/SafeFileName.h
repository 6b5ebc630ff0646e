#pragma once
// Names that become file names inside a folder the caller owns: refused when empty,
// rooted, ".", "..", holding a separator or NUL, or longer than a file name may be.
#include <string_view>

namespace engine {

class SafeFileName {
public:
    static bool IsValid(std::string_view name);
    static constexpr std::size_t MaxLength = 255;
};

} // namespace engine
