#include "game/PostProcessing/PostProcessLUTEnabler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PostProcessLUTEnabler);

void PostProcessLUTEnabler::Serialize(engine::Archive& archive) {
    archive.Field("_lut", _lutName);
    engine::Renderer::MaterialField(archive, "_neutralLUT", _neutralLUT);
    archive.Field("_defaultMode", _defaultMode);
    if (archive.IsReading() && (_defaultMode < 0 || _defaultMode > static_cast<int>(PostProcessLUT::Mode::None))) {
        VirelLog::Error(archive.context() + ": _defaultMode " + std::to_string(_defaultMode) +
                        " is no grading mode; Fullscreen is used");
        _defaultMode = static_cast<int>(PostProcessLUT::Mode::Fullscreen);
    }
}

void PostProcessLUTEnabler::Start() {
    constexpr int kSize = engine::PostProcessLayer::kLutSize;
    _lut = engine::RenderTexture::Create(kSize * kSize, kSize, 0);
    _lut->SetName(_lutName);
    if (!_neutralLUT) {
        _neutralLUT = engine::Material::Find("NeutralLUT");
    }
    PostProcessLUT::GenerateLUT(_lut, _neutralLUT);
    PostProcessLUT::SetMode(PostProcessLUT::StartModeOverride().value_or(static_cast<PostProcessLUT::Mode>(_defaultMode)));
}

void PostProcessLUTEnabler::OnDestroy() { PostProcessLUT::SetMode(PostProcessLUT::Mode::None); }

} // namespace virel
