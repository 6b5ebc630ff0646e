#pragma once
// The blink: eyes closing (out) and opening (in), drawn by the material's
// "_alpha", "_openness" and "_scale", each following its curve over seconds of
// game time (so a blink stands still while the game is paused), at most 1/30 s
// a frame, times `_speed`.
//
// Designer fields: "_renderMaterial" (material name), "_fadeInAlphaCurve",
// "_fadeOutAlphaCurve", "_eyeCloseCurve", "_eyeOpenCurve", "_scaleInCurve",
// "_scaleOutCurve" (curves), "_speed".
#include <memory>
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "game/Core/Transitions/BaseTransition.h"

namespace virel {

class BlinkTransition : public BaseTransition {
public:
    static constexpr const char* kAlpha = "_alpha";
    static constexpr const char* kOpenness = "_openness";
    static constexpr const char* kScale = "_scale";

    std::shared_ptr<engine::Material> GetRenderMaterial() override;
    engine::Routine PlayTransitionOut() override;
    engine::Routine PlayTransitionIn() override;
    void Clear() override;

    void Serialize(engine::Archive& archive) override;
    void Start() override;

private:
    engine::Routine Animate(engine::AnimationCurve alpha, engine::AnimationCurve openness, engine::AnimationCurve scale);
    void EnsureMaterial();

    std::string _renderMaterial;
    engine::AnimationCurve _fadeInAlphaCurve;
    engine::AnimationCurve _fadeOutAlphaCurve;
    engine::AnimationCurve _eyeCloseCurve;
    engine::AnimationCurve _eyeOpenCurve;
    engine::AnimationCurve _scaleInCurve;
    engine::AnimationCurve _scaleOutCurve;
    float _speed = 1.0f;
    std::shared_ptr<engine::Material> _renderMaterialInstance;
};

} // namespace virel
