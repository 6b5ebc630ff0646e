#pragma once
// A blinking sprite animation on unscaled time (it blinks while the game is
// paused): wait, play the frames forward, then back to the first, and wait again.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
class Image;
}

namespace virel {

class UIBlinkingEye : public engine::Component {
public:
    enum class State { Waiting = 0, Forward = 1, Backward = 2 };

    void SetFrames(std::vector<engine::ui::SpriteRef> frames) { _frames = std::move(frames); }
    void SetTimes(float interval, float wait);
    State state() const { return _state; }
    int index() const { return _index; }

    // "_frames" (sprite names), "_interval", "_wait".
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Show(int index);

    std::vector<engine::ui::SpriteRef> _frames;
    float _interval = 0.05f;
    float _wait = 1.0f;
    engine::Ref<engine::ui::Image> _image;
    State _state = State::Waiting;
    float _elapsed = 0.0f;
    int _index = 0;
};

} // namespace virel
