#include "game/UI/Utils/UIHoldToSkip.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Input/VirelInput.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIHoldToSkip);

void UIHoldToSkip::SetProgressImage(engine::ui::Image* image) {
    _progressImage = image;
    ShowProgress();
}

void UIHoldToSkip::ShowProgress() {
    engine::ui::Image* image = _progressImage.get();
    if (image == nullptr) {
        return;
    }
    // A gauge with no duration is full at once rather than dividing by zero.
    image->SetFillAmount(_durationToHoldForSkip > 0.0f ? _heldDuration / _durationToHoldForSkip : 1.0f);
}

void UIHoldToSkip::Awake() {
    if (_progressImagePath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _progressImagePath);
    _progressImage = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
    if (!_progressImage) {
        engine::Debug::LogError("UIHoldToSkip on '" + gameObject()->name() + "': _progressImage '" + _progressImagePath +
                                    "' names no image",
                                this);
    }
}

void UIHoldToSkip::OnEnable() {
    _heldDuration = 0.0f;
    ShowProgress();
}

void UIHoldToSkip::Update() {
    if (VirelInput::AnyPress()) {
        _heldDuration = std::min(_durationToHoldForSkip, _heldDuration + engine::Time::unscaledDeltaTime());
    } else {
        _heldDuration = 0.0f;
    }
    ShowProgress();
}

void UIHoldToSkip::Serialize(engine::Archive& archive) {
    archive.Field("_durationToHoldForSkip", _durationToHoldForSkip);
    archive.Field("_progressImage", _progressImagePath);
}

} // namespace virel
