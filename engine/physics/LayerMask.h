#pragma once
// A set of the 32 object layers as a bit mask, and the process-wide layer names.
// Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI"
// are named from the start; the game names its own.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(value) >> layer) & 1u) != 0;
    }

    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    // An empty name clears the layer's name.
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names; for tests.
    static void ResetLayerNames();
};

} // namespace engine
