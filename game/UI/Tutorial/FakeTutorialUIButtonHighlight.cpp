#include "game/UI/Tutorial/FakeTutorialUIButtonHighlight.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPath.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FakeTutorialUIButtonHighlight);

void FakeTutorialUIButtonHighlight::Serialize(engine::Archive& archive) {
    archive.Field("_highlightGraphic", _highlightGraphicPath);
    _highlight.Serialize(archive);
}

void FakeTutorialUIButtonHighlight::Awake() {
    if (_highlightGraphicPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _highlightGraphicPath);
    _highlightGraphic = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Graphic>() : nullptr;
    if (!_highlightGraphic) {
        engine::Debug::LogError("FakeTutorialUIButtonHighlight on '" + gameObject()->name() + "': _highlightGraphic '" +
                                    _highlightGraphicPath + "' names no graphic",
                                this);
    }
}

void FakeTutorialUIButtonHighlight::OnEnable() {
    // The overlay lives in its own scene; the button it copies is the HUD's, in another.
    _hudButton.reset();
    for (UIButton* button : engine::FindObjectsOfType<UIButton>()) {
        if (button->gameObject()->name() == kHudButtonName && button->gameObject()->scene() != gameObject()->scene()) {
            _hudButton = button;
            break;
        }
    }
    _highlight.Reset(_highlightGraphic.get());
}

void FakeTutorialUIButtonHighlight::Update() {
    if (UIButton* button = _hudButton.get()) {
        _highlight.Follow(_highlightGraphic.get(), button->CurrentSelectionState());
    }
}

} // namespace virel
