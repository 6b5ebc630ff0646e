#pragma once
// In gamepad mode keeps the selected control visible inside the scroll view:
// two selection heights clear of the top edge, one clear of the bottom.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class ScrollRect;
}

namespace virel {

class AutoScrollToSelectedChild : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;
    // One step of the follow, whatever the input mode.
    void KeepVisible(engine::GameObject* selected);

private:
    engine::Ref<engine::ui::ScrollRect> _scrollRect;
    static std::array<glm::vec3, 4> s_corners;
};

} // namespace virel
