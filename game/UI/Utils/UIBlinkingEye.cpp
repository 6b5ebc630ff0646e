#include "game/UI/Utils/UIBlinkingEye.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteSheet.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIBlinkingEye);

void UIBlinkingEye::SetTimes(float interval, float wait) {
    _interval = interval;
    _wait = wait;
}

void UIBlinkingEye::Show(int index) {
    engine::ui::Image* image = _image.get();
    if (image != nullptr && index >= 0 && index < static_cast<int>(_frames.size())) {
        image->SetSprite(_frames[index]);
    }
}

void UIBlinkingEye::Awake() { _image = gameObject()->GetComponent<engine::ui::Image>(); }

void UIBlinkingEye::OnEnable() {
    if (!_image) {
        _image = gameObject()->GetComponent<engine::ui::Image>();
    }
    Show(0);
    _state = State::Waiting;
    _elapsed = 0.0f;
    _index = 0;
}

void UIBlinkingEye::Update() {
    // Fewer than two frames cannot blink.
    const int last = static_cast<int>(_frames.size()) - 1;
    if (last < 1) {
        return;
    }
    _elapsed += engine::Time::unscaledDeltaTime();
    switch (_state) {
    case State::Waiting:
        if (_elapsed >= _wait) {
            _state = State::Forward;
            _elapsed = 0.0f;
        }
        break;
    case State::Forward:
        if (_elapsed >= _interval) {
            Show(++_index);
            _elapsed = 0.0f;
            if (_index >= last) {
                _state = State::Backward;
            }
        }
        break;
    case State::Backward:
        if (_elapsed >= _interval) {
            Show(--_index);
            _elapsed = 0.0f;
            if (_index <= 0) {
                _state = State::Waiting;
            }
        }
        break;
    }
}

void UIBlinkingEye::Serialize(engine::Archive& archive) {
    std::vector<std::string> names;
    for (const engine::ui::SpriteRef& frame : _frames) {
        names.push_back(frame ? frame->name : std::string());
    }
    archive.Field("_frames", names);
    archive.Field("_interval", _interval);
    archive.Field("_wait", _wait);
    if (archive.IsReading()) {
        _frames.clear();
        for (const std::string& name : names) {
            _frames.push_back(engine::ui::SpriteSheet::Find(name));
        }
        if (_frames.size() < 2) {
            engine::Debug::LogError(archive.context() + ": a blinking eye needs at least two _frames");
        }
    }
}

} // namespace virel
