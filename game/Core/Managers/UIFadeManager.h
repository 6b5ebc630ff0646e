#pragma once
// Cross-fades from a still capture of the screen to what is drawn after a
// callback changed it. The fade waits for the end of the frame, captures the
// screen, calls the callback, shows the capture in a full-screen image and runs
// the global "_CloudFadeOutFullscreen" along its curve on real time (at most
// 1/30 s a frame), so it also runs while the game is paused.
//
// A fade asked for during a fade restarts from the capture; a callback of the
// earlier fade that had not been called yet is called first, so every callback
// is called exactly once, in the order of the requests.
//
// Designer fields: "_defaultDuration" (seconds), "_curve" (over 0..1), "_image"
// (path to the full-screen raw image).
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include <memory>

#include "engine/render/RenderTexture.h"
#include "kestrel/core/Service.h"

namespace engine::ui {
class RawImage;
}

namespace virel {

class UIFadeManager : public kestrel::Service<UIFadeManager> {
public:
    static constexpr const char* kFadeProperty = "_CloudFadeOutFullscreen";

    void Fade(std::function<void()> callback);
    void Fade(std::function<void()> callback, float duration);

    static constexpr const char* kCaptureTextureName = "UIFadeManager/Capture";

    bool IsFading() const { return _fadeRoutine.IsRunning(); }
    float DefaultDuration() const { return _defaultDuration; }
    // The still picture shown while fading; null when none is held (or no window drew a frame).
    const engine::RenderTexture* Capture() const { return _capture.get(); }

    void Serialize(engine::Archive& archive) override;

protected:
    void Register() override;

private:
    engine::Routine FadeRoutine(float duration);
    void ReleaseCapture();

    float _defaultDuration = 0.25f;
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Ref<engine::ui::RawImage> _image;
    std::string _imagePath;
    engine::Coroutine _fadeRoutine;
    std::shared_ptr<engine::RenderTexture> _capture;
    // Callbacks of fades not called yet, oldest first.
    std::vector<std::function<void()>> _pendingCallbacks;
};

} // namespace virel
