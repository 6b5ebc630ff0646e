#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {

namespace {

std::array<std::string, LayerMask::kLayerCount> DefaultNames() {
    std::array<std::string, LayerMask::kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    // The project's own: colour grading bakes its look-up strip on a layer nothing else draws.
    names[31] = "LUT Generation";
    return names;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = DefaultNames();
    return names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (names[static_cast<std::size_t>(layer)] == name) {
            return layer;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        return std::string();
    }
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Debug::LogWarning("LayerMask: no layer is named '" + std::string(name) + "'");
            continue;
        }
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Debug::LogError("LayerMask: layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Names() = DefaultNames(); }

} // namespace engine
