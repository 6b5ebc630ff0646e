#pragma once
// A modal popup of the user interface, as the input-mode manager knows it:
// popups report themselves shown and hidden (VirelInput::OnPopupShown / OnPopupHidden).
namespace engine {
class GameObject;
}

namespace virel {

class IPopup {
public:
    virtual ~IPopup() = default;
    // The element to select first when the popup opens (for gamepad navigation).
    virtual engine::GameObject* GetDefaultSelection() = 0;
};

} // namespace virel
