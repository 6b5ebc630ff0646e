#pragma once
// Shader property ids and the global shader values that every material sees
// (fades, baked textures). Values are kept per engine; an unset value reads as
// zero (black and transparent for colours).
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine {

class Shader {
public:
    // The same id for the same name, for the whole program; 0 for "".
    static int PropertyToID(std::string_view name);
    // The name an id was made from; empty when no name gave it.
    static std::string PropertyName(int id);

    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalFloat(int id, float value);
    static float GetGlobalFloat(std::string_view name);
    static float GetGlobalFloat(int id);

    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalColor(int id, const Color& value);
    static Color GetGlobalColor(std::string_view name);
    static Color GetGlobalColor(int id);

    static void SetGlobalVector(std::string_view name, const glm::vec4& value);
    static void SetGlobalVector(int id, const glm::vec4& value);
    static glm::vec4 GetGlobalVector(std::string_view name);
    static glm::vec4 GetGlobalVector(int id);

    // Integers travel as floats, the way integer uniforms read them.
    static void SetGlobalInt(std::string_view name, int value) { SetGlobalFloat(name, static_cast<float>(value)); }
    static int GetGlobalInt(std::string_view name) { return static_cast<int>(GetGlobalFloat(name)); }

    // A texture by name (a file in data/textures or a named render texture) that samplers without
    // a texture of their material's own read; "" when unset.
    static void SetGlobalTexture(std::string_view name, std::string texture);
    static void SetGlobalTexture(int id, std::string texture);
    static std::string GetGlobalTexture(std::string_view name);
    static std::string GetGlobalTexture(int id);
};

} // namespace engine
