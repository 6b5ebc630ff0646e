#pragma once
// Marks an interface rectangle that floating elements (quip bubbles) must keep
// clear of. Enabled blockers are listed in All, in the order they were enabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
}

namespace virel {

class UIBlockerRect : public engine::Component {
public:
    static const std::vector<UIBlockerRect*>& All();

    engine::ui::RectTransform* RectTransform() const { return _rectTransform.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ui::RectTransform> _rectTransform;
};

} // namespace virel
