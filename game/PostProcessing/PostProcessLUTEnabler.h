#pragma once
// Bakes its scene's grading when the scene starts and selects the means of
// grading; leaving the scene switches grading off until the next enabler.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/PostProcessing/PostProcessLUT.h"

namespace engine {
class Material;
class RenderTexture;
}

namespace virel {

class PostProcessLUTEnabler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

    const std::shared_ptr<engine::RenderTexture>& Lut() const { return _lut; }

private:
    // The render texture is made here under this name (1024 x 32).
    std::string _lutName = "SceneLUT";
    std::shared_ptr<engine::Material> _neutralLUT;
    int _defaultMode = static_cast<int>(PostProcessLUT::Mode::Fullscreen);
    std::shared_ptr<engine::RenderTexture> _lut;
};

} // namespace virel
