#pragma once
// Fits its rectangle's anchors to the screen's safe area and follows it when it
// changes; the offsets stay as designed. The area is compared every frame and
// applied only when one of its four values differs from the last applied.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine::ui {
class RectTransform;
}

namespace virel {

class SafeAreaScaler : public engine::Component {
public:
    void Refresh();
    void RescaleToRect(const engine::Rect& area);
    const engine::Rect& lastSafeArea() const { return _lastSafeArea; }

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Rect _lastSafeArea;
};

} // namespace virel
