#pragma once
// Recolours any graphic's vertices with a two-colour gradient along a direction
// (up turned by `angle` degrees), `scale` stretching how fast it reaches `end`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"

namespace virel {

class GradientEffect : public engine::Component, public engine::ui::IMeshModifier {
public:
    void ModifyMesh(engine::ui::VertexHelper& mesh) override;
    void Set(const engine::Color& start, const engine::Color& end, float angle, float scale);

    // "start", "end" (colours), "angle" (degrees), "scale".
    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();

    engine::Color start = engine::Color::White();
    engine::Color end = engine::Color::White();
    float angle = 0.0f;
    float scale = 1.0f;
    static std::vector<float> s_distances;
};

} // namespace virel
