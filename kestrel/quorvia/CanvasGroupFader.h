#pragma once
// Fades a canvas group out on game time: after one second its opacity falls
// from 1 to 0 over `fadeDuration` seconds.
//
// Designer fields: "canvasGroup" (path; empty: the group on this object), "fadeDuration".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class CanvasGroup;
}

namespace kestrel {

class CanvasGroupFader : public engine::Component {
public:
    static constexpr float kDelaySeconds = 1.0f;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    engine::Routine StartFade();

    engine::ui::CanvasGroup* canvasGroup() const { return _canvasGroup.get(); }
    float fadeDuration() const { return _fadeDuration; }
    void SetFadeDuration(float seconds) { _fadeDuration = seconds; }

private:
    void SetOpacity(float alpha);

    std::string _canvasGroupPath;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    float _fadeDuration = 1.0f;
};

} // namespace kestrel
