#pragma once
// The button that begins the button-based aim of the selected pawn.
//
// Designer fields: "_button" (path to a UIButton; the component's own object when empty).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace virel {

class UIButton;

class StartAccessibleAimController : public engine::Component {
public:
    UIButton* Button() const { return _button.get(); }
    void SetButton(UIButton* button);

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<UIButton> _button;
    std::string _buttonPath;
    engine::Subscription _click;
};

} // namespace virel
