#include "engine/physics/PhysicMaterial.h"

#include "engine/io/Json.h"

#include <algorithm>
#include <stdexcept>
#include <optional>
#include <string>

namespace engine {

namespace {

const char* const kCombineNames[] = {"Average", "Minimum", "Multiply", "Maximum"};

} // namespace

float PhysicMaterial::Combine(PhysicMaterialCombine a, PhysicMaterialCombine b, float valueA, float valueB) {
    switch (std::max(a, b)) {
    case PhysicMaterialCombine::Minimum:
        return std::min(valueA, valueB);
    case PhysicMaterialCombine::Multiply:
        return valueA * valueB;
    case PhysicMaterialCombine::Maximum:
        return std::max(valueA, valueB);
    case PhysicMaterialCombine::Average:
    default:
        return (valueA + valueB) * 0.5f;
    }
}

void to_json(nlohmann::ordered_json& json, const PhysicMaterialCombine& combine) {
    json = kCombineNames[static_cast<int>(combine)];
}

void from_json(const nlohmann::ordered_json& json, PhysicMaterialCombine& combine) {
    if (json.is_number()) {
        const std::optional<int> value = JsonInteger<int>(json);
        if (!value || *value < 0 || *value > 3) {
            throw std::invalid_argument("combine mode " + json.dump() + " is not 0..3");
        }
        combine = static_cast<PhysicMaterialCombine>(*value);
        return;
    }
    const std::string name = json.get<std::string>();
    for (int i = 0; i < 4; ++i) {
        if (name == kCombineNames[i]) {
            combine = static_cast<PhysicMaterialCombine>(i);
            return;
        }
    }
    throw std::invalid_argument("unknown combine mode '" + name + "'");
}

void to_json(nlohmann::ordered_json& json, const PhysicMaterial& material) {
    json = nlohmann::ordered_json::object();
    json["dynamicFriction"] = material.dynamicFriction;
    json["staticFriction"] = material.staticFriction;
    json["bounciness"] = material.bounciness;
    json["frictionCombine"] = material.frictionCombine;
    json["bounceCombine"] = material.bounceCombine;
}

void from_json(const nlohmann::ordered_json& json, PhysicMaterial& material) {
    if (!json.is_object()) {
        throw std::invalid_argument("a material is an object");
    }
    // Parse into a copy so that one bad key leaves the whole material as it was.
    PhysicMaterial parsed = material;
    if (auto it = json.find("dynamicFriction"); it != json.end()) {
        parsed.dynamicFriction = it->get<float>();
    }
    if (auto it = json.find("staticFriction"); it != json.end()) {
        parsed.staticFriction = it->get<float>();
    }
    if (auto it = json.find("bounciness"); it != json.end()) {
        parsed.bounciness = it->get<float>();
    }
    if (auto it = json.find("frictionCombine"); it != json.end()) {
        parsed.frictionCombine = it->get<PhysicMaterialCombine>();
    }
    if (auto it = json.find("bounceCombine"); it != json.end()) {
        parsed.bounceCombine = it->get<PhysicMaterialCombine>();
    }
    material = parsed;
}

} // namespace engine
