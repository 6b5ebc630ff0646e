#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding), as blobs travel over the bridge.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
public:
    static std::string Encode(const std::vector<std::uint8_t>& bytes);
    static std::string Encode(std::string_view bytes);
    // Nullopt for text that is not canonical padded base64.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

} // namespace engine
