#pragma once
// Hands the grass shaders the baked grass colour texture ("_GrassTex") and the
// square of the world it covers ("_MinExtents", "_MaxExtents" as x, z),
// centred on this object, when the scene starts. The texture is baked offline
// and ships as an asset.
#include <string>

#include "engine/core/Component.h"

namespace virel {

class GrassColourBaker : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;

    std::string capturedTexture;
    float cameraSize = 10.0f;
    // Editor-side baking settings, carried.
    int textureResolution = 256;
};

} // namespace virel
