#pragma once
// An image showing the button picture of the connected gamepad family.
//
// Designer fields: "_xbox", "_playStation", "_switch" (sprite names), "_image" (path; its own object when empty).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace engine::ui {
class Image;
}

namespace virel {

class GamepadSpecificImage : public engine::Component {
public:
    void Refresh();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _xbox;
    std::string _playStation;
    std::string _switch;
    std::string _imagePath;
    engine::Ref<engine::ui::Image> _image;
    engine::Subscription _changed;
};

} // namespace virel
