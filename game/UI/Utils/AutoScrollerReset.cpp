#include "game/UI/Utils/AutoScrollerReset.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AutoScrollerReset);

void AutoScrollerReset::OnEnable() {
    if (auto* scroll = gameObject()->GetComponent<engine::ui::ScrollRect>()) {
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
}

} // namespace virel
