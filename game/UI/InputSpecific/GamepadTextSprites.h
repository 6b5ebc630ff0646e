#pragma once
// Gives the text on its object the connected gamepad family's icon sheet, so
// inline button icons show that family's buttons.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace engine::ui {
class Text;
}

namespace virel {

class GamepadTextSprites : public engine::Component {
public:
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ui::Text> _text;
    engine::Subscription _changed;
};

} // namespace virel
