#include "kestrel/quorvia/CanvasGroupFader.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiPath.h"

namespace kestrel {

void CanvasGroupFader::Serialize(engine::Archive& archive) {
    archive.Field("canvasGroup", _canvasGroupPath);
    archive.Field("fadeDuration", _fadeDuration);
}

void CanvasGroupFader::Awake() {
    engine::Transform* found = engine::UiPath::Resolve(transform(), _canvasGroupPath);
    engine::ui::CanvasGroup* group = found != nullptr ? found->gameObject()->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    if (group == nullptr) {
        engine::Debug::LogError("CanvasGroupFader on '" + gameObject()->name() + "': no canvas group to fade", this);
    }
    _canvasGroup = group;
}

void CanvasGroupFader::SetOpacity(float alpha) {
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(alpha);
    }
}

engine::Routine CanvasGroupFader::StartFade() {
    co_await engine::WaitForSeconds{kDelaySeconds};
    const float start = engine::Time::time();
    const float end = start + _fadeDuration;
    while (engine::Time::time() < end) {
        const float t = (engine::Time::time() - start) / _fadeDuration;
        SetOpacity(t < 0.0f ? 1.0f : 1.0f - std::min(1.0f, t));
        co_await engine::NextFrame{};
    }
    SetOpacity(0.0f);
}

} // namespace kestrel

using kestrel::CanvasGroupFader;
ENGINE_REGISTER_COMPONENT(CanvasGroupFader);
