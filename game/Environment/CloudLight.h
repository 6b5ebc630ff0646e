#pragma once
// A light the cloud layer's material knows about: directional (its forward
// counts) or a point (its position counts), with attenuation, colour and
// intensity.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace virel {

class CloudLight : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;

    bool directional = true;
    float attenuation = 1.0f;
    engine::Color color = engine::Color::White();
    float intensity = 1.0f;
};

} // namespace virel
