#pragma once
// A linear RGBA colour with components from 0 to 1, as designers give them.
#include <glm/glm.hpp>

#include "engine/io/Json.h"

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    static constexpr Color White() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static constexpr Color Black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    static constexpr Color Clear() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }

    constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
    glm::vec4 ToVector() const { return glm::vec4(r, g, b, a); }

    friend bool operator==(const Color&, const Color&) = default;
};

// [r, g, b, a] or [r, g, b] (opaque); written as [r, g, b, a].
void to_json(Json& out, const Color& color);
void from_json(const Json& in, Color& color);

} // namespace engine
