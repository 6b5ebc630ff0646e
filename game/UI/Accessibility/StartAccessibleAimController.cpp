/*
 * Makes a click on one button ask the player input for an accessible aim. The button comes from
 * SetButton or, failing that, from Start, and its click subscription is held until the next
 * SetButton or OnDestroy.
 */
#include "game/UI/Accessibility/StartAccessibleAimController.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(StartAccessibleAimController);

void StartAccessibleAimController::Serialize(engine::Archive& archive) { archive.Field("_button", _buttonPath); }

void StartAccessibleAimController::SetButton(UIButton* button) {
    _button = engine::Ref<UIButton>(button);
    _click = button != nullptr ? button->onClick().Subscribe([] { PlayerInputController::RequestAccessibleAim(); })
                               : engine::Subscription();
}

void StartAccessibleAimController::Start() {
    // A button set before Start is kept; the path and the component's own object are only
    // fallbacks.
    if (!_button) {
        SetButton(_buttonPath.empty() ? gameObject()->GetComponent<UIButton>()
                                      : ResolveDesignerRef<UIButton>(*this, _buttonPath, "_button").get());
    }
}

void StartAccessibleAimController::OnDestroy() { _click.Reset(); }

} // namespace virel
