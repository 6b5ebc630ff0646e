#pragma once
// Conversions between board positions and the scene, plane rotations and
// angles. The board is a grid of integer pairs (x, y); tile (x, y) stands at
// world point (x, 0, y), so a world point's x and z are a tile's x and y.
#include <glm/glm.hpp>

namespace virel::Utils::Vector {

class VectorExtensions {
public:
    static glm::vec2 SwizzleXZ(const glm::vec3& v) { return {v.x, v.z}; }
    static glm::vec2 SwizzleZX(const glm::vec3& v) { return {v.z, v.x}; }
    static glm::vec3 SwizzleX0Y(const glm::vec2& v) { return {v.x, 0.0f, v.y}; }
    // The world point of a tile.
    static glm::vec3 SwizzleX0Y(const glm::ivec2& v) {
        return {static_cast<float>(v.x), 0.0f, static_cast<float>(v.y)};
    }
    static glm::vec3 SwizzleX_Y(const glm::vec2& v, float height) { return {v.x, height, v.y}; }
    static glm::vec3 SwizzleX_Y(const glm::ivec2& v, float height) {
        return {static_cast<float>(v.x), height, static_cast<float>(v.y)};
    }
    static glm::vec3 SwizzleX0Z(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }
    static glm::vec3 SwizzleX_Z(const glm::vec3& v, float height) { return {v.x, height, v.z}; }
    static glm::vec3 SwizzleXY_(const glm::vec2& v, float z) { return {v.x, v.y, z}; }

    // Each component to the nearest integer, exact halves to the even neighbour.
    static glm::ivec2 Round(const glm::vec2& v);
    static int RoundHalfToEven(float value);
    // Counter-clockwise by the angle in degrees.
    static glm::vec2 Rotate(const glm::vec2& v, float degrees);
    // Clockwise by whole right angles; negative counts turn counter-clockwise.
    static glm::ivec2 RotateRightAnglesCW(const glm::ivec2& v, int rightAngles);
    // The sign of each component.
    static glm::ivec2 Normalize(const glm::ivec2& v);
    static int MaxComponent(const glm::ivec2& v) { return v.x > v.y ? v.x : v.y; }
    static int MinComponent(const glm::ivec2& v) { return v.x < v.y ? v.x : v.y; }
    // Degrees counter-clockwise from +x, in [0, 360); 0 for the zero vector.
    static float ToAngle(const glm::vec2& v);
};

} // namespace virel::Utils::Vector
