#pragma once
// A light. The renderer lights with the directional lights (along their object's
// forward axis, at most four) plus one ambient colour for the whole scene;
// point and spot lights are kept as state for the code that reads them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

// The numbers are those designer data uses.
enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Component {
public:
    static constexpr int kMaxDirectional = 4;

    LightType type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    float range() const { return _range; }
    void SetRange(float range) { _range = range; }

    // The light that reaches a surface facing it squarely: colour times intensity.
    Color radiance() const;

    // The scene-wide ambient colour of the current engine (a soft grey until set).
    static Color ambientColor();
    static void SetAmbientColor(const Color& color);

    // Enabled directional lights on active objects, in creation order, at most kMaxDirectional.
    static std::vector<Light*> ActiveDirectional();

    // Designer fields: "type" (0 spot, 1 directional, 2 point), "color", "intensity", "range".
    void Serialize(Archive& archive) override;

private:
    LightType _type = LightType::Directional;
    Color _color = Color::White();
    float _intensity = 1.0f;
    float _range = 10.0f;
};

} // namespace engine
