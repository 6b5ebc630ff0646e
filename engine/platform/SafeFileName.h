#pragma once
// Names that become file names inside a folder the caller owns: refused when empty,
// rooted, ".", "..", holding a separator or NUL, or too long to be written safely (an
// atomic write needs room for its temporary name beside the file).
#include <string_view>

namespace engine {

class SafeFileName {
public:
    static bool IsValid(std::string_view name);
    static constexpr std::size_t MaxLength = 200;
};

} // namespace engine
