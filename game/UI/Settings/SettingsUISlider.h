#pragma once
// A ten-step slider: increment and decrement buttons move it one tenth of its
// range; setting the position raises the value-changed event, so the panel
// stores the new value at once.
//
// Designer fields: those of Slider, "_header" (SettingsUIHeader), "_incrementButton",
// "_decrementButton" (paths to buttons).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/ui/Slider.h"
#include "game/UI/Settings/SettingsUIHeader.h"

namespace engine::ui {
class Button;
}

namespace virel {

class SettingsUISlider : public engine::ui::Slider {
public:
    static constexpr int LEVELS = 10;

    // One step up (+1) or down (-1), from the nearest whole step (halves to the even one).
    void Change(int delta);

    engine::ui::Button* IncrementButton() const { return _incrementButton.get(); }
    engine::ui::Button* DecrementButton() const { return _decrementButton.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    SettingsUIHeader _header;
    SettingsUIHeader::Paths _headerPaths;
    engine::Ref<engine::ui::Button> _incrementButton;
    engine::Ref<engine::ui::Button> _decrementButton;
    std::string _incrementPath;
    std::string _decrementPath;
    engine::Subscription _increment;
    engine::Subscription _decrement;
};

} // namespace virel
