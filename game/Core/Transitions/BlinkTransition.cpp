#include "game/Core/Transitions/BlinkTransition.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BlinkTransition);

void BlinkTransition::Serialize(engine::Archive& archive) {
    BaseTransition::Serialize(archive);
    archive.Field("_renderMaterial", _renderMaterial);
    archive.Field("_fadeInAlphaCurve", _fadeInAlphaCurve);
    archive.Field("_fadeOutAlphaCurve", _fadeOutAlphaCurve);
    archive.Field("_eyeCloseCurve", _eyeCloseCurve);
    archive.Field("_eyeOpenCurve", _eyeOpenCurve);
    archive.Field("_scaleInCurve", _scaleInCurve);
    archive.Field("_scaleOutCurve", _scaleOutCurve);
    archive.Field("_speed", _speed);
}

void BlinkTransition::Start() {
    // A blink that never advanced would hold the screen covered for good.
    if (!(_speed > 0.0f)) {
        VirelLog::Error(gameObject()->name() + ": BlinkTransition _speed must be above 0; 1 is used");
        _speed = 1.0f;
    }
    EnsureMaterial();
}

void BlinkTransition::EnsureMaterial() {
    if (_renderMaterialInstance) {
        return;
    }
    std::shared_ptr<engine::Material> shared = _renderMaterial.empty() ? nullptr : engine::Material::Find(_renderMaterial);
    // Without a designer material the blink still animates its own values.
    _renderMaterialInstance = shared ? shared->CreateInstance() : std::make_shared<engine::Material>();
}

std::shared_ptr<engine::Material> BlinkTransition::GetRenderMaterial() {
    EnsureMaterial();
    return _renderMaterialInstance;
}

engine::Routine BlinkTransition::PlayTransitionOut() { return Animate(_fadeInAlphaCurve, _eyeCloseCurve, _scaleInCurve); }

engine::Routine BlinkTransition::PlayTransitionIn() { return Animate(_fadeOutAlphaCurve, _eyeOpenCurve, _scaleOutCurve); }

void BlinkTransition::Clear() {
    EnsureMaterial();
    _renderMaterialInstance->SetFloat(kAlpha, 0.0f);
}

engine::Routine BlinkTransition::Animate(engine::AnimationCurve alpha, engine::AnimationCurve openness,
                                         engine::AnimationCurve scale) {
    EnsureMaterial();
    const std::shared_ptr<engine::Material> material = _renderMaterialInstance;
    const float duration = std::max({alpha.lastKeyTime(), openness.lastKeyTime(), scale.lastKeyTime()});
    float t = 0.0f;
    while (t < duration) {
        material->SetFloat(kAlpha, alpha.Evaluate(t));
        material->SetFloat(kOpenness, openness.Evaluate(t));
        material->SetFloat(kScale, scale.Evaluate(t));
        co_await engine::WaitForEndOfFrame{};
        t += std::min(engine::Time::deltaTime(), 1.0f / 30.0f) * _speed;
    }
    auto last = [](const engine::AnimationCurve& curve) {
        return curve.length() > 0 ? curve.keys().back().value : 0.0f;
    };
    material->SetFloat(kAlpha, last(alpha));
    material->SetFloat(kOpenness, last(openness));
    material->SetFloat(kScale, last(scale));
}

} // namespace virel
