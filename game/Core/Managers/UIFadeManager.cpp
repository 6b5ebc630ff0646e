#include "game/Core/Managers/UIFadeManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIFadeManager);

void UIFadeManager::Serialize(engine::Archive& archive) {
    archive.Field("_defaultDuration", _defaultDuration);
    archive.Field("_curve", _curve);
    archive.Field("_image", _imagePath);
}

void UIFadeManager::Register() {
    kestrel::Service<UIFadeManager>::Register();
    if (!std::isfinite(_defaultDuration) || _defaultDuration < 0.0f) {
        VirelLog::Error("UIFadeManager: _defaultDuration must be 0 or more; 0.25 is used");
        _defaultDuration = 0.25f;
    }
    if (!_imagePath.empty()) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), _imagePath);
        engine::ui::RawImage* image = found != nullptr ? found->gameObject()->GetComponent<engine::ui::RawImage>() : nullptr;
        if (image == nullptr) {
            VirelLog::Error("UIFadeManager: _image names '" + _imagePath + "', which holds no raw image");
        }
        _image = engine::Ref<engine::ui::RawImage>(image);
    }
    if (engine::ui::RawImage* image = _image.get()) {
        image->SetEnabled(false);
    }
}

void UIFadeManager::Fade(std::function<void()> callback) { Fade(std::move(callback), _defaultDuration); }

void UIFadeManager::Fade(std::function<void()> callback, float duration) {
    if (_fadeRoutine.IsRunning()) {
        StopCoroutine(_fadeRoutine);
        ReleaseCapture();
    }
    _pendingCallbacks.push_back(std::move(callback));
    if (!std::isfinite(duration) || duration < 0.0f) {
        duration = 0.0f;
    }
    _fadeRoutine = StartCoroutine(FadeRoutine(duration));
}

engine::Routine UIFadeManager::FadeRoutine(float duration) {
    co_await engine::WaitForEndOfFrame{};
    _capture = engine::RenderTexture::Create(engine::Window::width(), engine::Window::height(), 0);
    _capture->SetName(kCaptureTextureName);
    if (!engine::ScreenCapture::CaptureInto(*_capture)) {
        _capture.reset();  // headless: nothing was drawn to capture
    }
    std::vector<std::function<void()>> callbacks = std::exchange(_pendingCallbacks, {});
    for (std::function<void()>& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
    engine::ui::RawImage* image = _capture ? _image.get() : nullptr;
    if (image != nullptr) {
        image->SetTexture(kCaptureTextureName);
        image->SetEnabled(true);
    }
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float value = _curve.Evaluate(elapsed / duration);
        engine::Shader::SetGlobalFloat(kFadeProperty, value);
        // The interface renderer draws the capture plainly: its opacity carries the fade.
        if ((image = _capture ? _image.get() : nullptr) != nullptr) {
            image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f - std::clamp(value, 0.0f, 1.0f)));
        }
        co_await engine::NextFrame{};
        elapsed += std::min(engine::Time::unscaledDeltaTime(), 1.0f / 30.0f);
    }
    engine::Shader::SetGlobalFloat(kFadeProperty, 1.0f);
    ReleaseCapture();
}

void UIFadeManager::ReleaseCapture() {
    if (engine::ui::RawImage* image = _image.get()) {
        image->SetTexture("");
        image->SetEnabled(false);
    }
    _capture.reset();
}

} // namespace virel
