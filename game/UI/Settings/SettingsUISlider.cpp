/*
 * Adds stepping by button to the base slider. Awake finds the two buttons, Start ties them to
 * Change with +1 and -1, and Change works on the normalised position, so a step is the same share
 * of the slider whatever its value range.
 */
#include "game/UI/Settings/SettingsUISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SettingsUISlider);

void SettingsUISlider::Serialize(engine::Archive& archive) {
    Slider::Serialize(archive);
    archive.Field("_header", _headerPaths);
    archive.Field("_incrementButton", _incrementPath);
    archive.Field("_decrementButton", _decrementPath);
}

void SettingsUISlider::Awake() {
    Slider::Awake();
    _header.Resolve(*this, _headerPaths);
    _incrementButton = ResolveDesignerRef<engine::ui::Button>(*this, _incrementPath, "_incrementButton");
    _decrementButton = ResolveDesignerRef<engine::ui::Button>(*this, _decrementPath, "_decrementButton");
}

void SettingsUISlider::Start() {
    Slider::Start();
    if (_incrementButton) {
        _increment = _incrementButton->onClick().Subscribe([this] { Change(+1); });
    }
    if (_decrementButton) {
        _decrement = _decrementButton->onClick().Subscribe([this] { Change(-1); });
    }
}

void SettingsUISlider::OnDestroy() {
    _increment.Reset();
    _decrement.Reset();
    Slider::OnDestroy();
}

void SettingsUISlider::Change(int delta) {
    // std::nearbyint under the default rounding mode sends halves to the even step.
    const float step = std::nearbyint(normalizedValue() * static_cast<float>(LEVELS));
    // The position snaps to a whole step before moving: 0.37 is 3.7 steps, rounds to 4, and +1
    // gives 0.5. From 0.25, 2.5 rounds to 2, so +1 gives 0.3. The clamp holds the ends: +1 at 1.0
    // would give 1.1 and stays at 1.0.
    SetNormalizedValue(std::clamp((step + static_cast<float>(delta)) / static_cast<float>(LEVELS), 0.0f, 1.0f));
}

} // namespace virel
