#pragma once
// Lets a tutorial overlay's copy of the HUD's portrait button light up exactly
// as the real button does: it follows the selection state of the button named
// "characterImage Mask" in another scene and fades its own highlight to the
// matching colour. Without that button it stays at the normal colour.
//
// Designer fields: "_highlightGraphic" (path from this object), "_highlightHoverColor",
// "_highlightPressColor", "_highlightSelectedColor", "_highlightNormalColor",
// "_highlightFadeDuration".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/Selectable.h"
#include "game/UI/Utils/SelectionHighlight.h"

namespace engine::ui {
class Graphic;
}

namespace virel {

class UIButton;

class FakeTutorialUIButtonHighlight : public engine::Component {
public:
    using SelectionState = engine::ui::SelectionState;
    static constexpr const char* kHudButtonName = "characterImage Mask";

    UIButton* HudButton() const { return _hudButton.get(); }
    engine::ui::Graphic* HighlightGraphic() const { return _highlightGraphic.get(); }
    void SetHighlightGraphic(engine::ui::Graphic* graphic) { _highlightGraphic = graphic; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::ui::Graphic> _highlightGraphic;
    SelectionHighlight _highlight;
    engine::Ref<UIButton> _hudButton;
    std::string _highlightGraphicPath;
};

} // namespace virel
