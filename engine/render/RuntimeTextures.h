#pragma once
// Pictures made in code (a debug cursor's circle) that draw like texture files:
// registered under a name, uploaded by the renderer on first use and again when
// a new picture replaces it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/gl/Image.h"

namespace engine {

class RuntimeTextures {
public:
    static void Set(const std::string& name, Image image);
    static void Remove(const std::string& name);
    // Null when no picture has that name; `revision` changes with every Set.
    static const Image* Find(std::string_view name, std::uint64_t* revision = nullptr);
};

} // namespace engine
