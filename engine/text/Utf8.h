#pragma once
// UTF-8, as every text of the engine and the game is held: the bytes of one code point.
#include <string>

namespace engine {

class Utf8 {
public:
    // Appends the code point's one to four bytes to `out`.
    static void Append(char32_t code, std::string& out);
    static std::string Encode(char32_t code);
};

} // namespace engine
