#pragma once
// How a collider's surface bounces and grips. When two colliders touch, each
// value is combined from both materials with the combine mode of higher
// priority (Maximum, then Multiply, then Minimum, then Average).
#include <nlohmann/json.hpp>

namespace engine {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    float dynamicFriction = 0.6f;  // while the surfaces slide
    float staticFriction = 0.6f;   // while they stick
    float bounciness = 0.0f;       // 0 keeps nothing of the approach speed, 1 keeps all of it
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float Combine(PhysicMaterialCombine a, PhysicMaterialCombine b, float valueA, float valueB);
};

// Designer form: {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0,
// "frictionCombine": "Average", "bounceCombine": "Maximum"}; missing keys keep their defaults.
void to_json(nlohmann::ordered_json& json, const PhysicMaterial& material);
void from_json(const nlohmann::ordered_json& json, PhysicMaterial& material);
void to_json(nlohmann::ordered_json& json, const PhysicMaterialCombine& combine);
void from_json(const nlohmann::ordered_json& json, PhysicMaterialCombine& combine);

} // namespace engine
