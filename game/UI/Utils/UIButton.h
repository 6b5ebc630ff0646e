#pragma once
// The push button of every screen and popup: the interface button plus the
// game's click and highlight sounds, and an optional highlight graphic that
// cross-fades (on unscaled time, alpha too) to a colour per selection state.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/UI/Utils/SelectionHighlight.h"

namespace virel {

class UIButton : public engine::ui::Button {
public:
    engine::ui::SelectionState CurrentSelectionState() const { return currentSelectionState(); }

    engine::ui::Graphic* highlightGraphic() const { return _highlightGraphic.get(); }
    void SetHighlightGraphic(engine::ui::Graphic* graphic) { _highlightGraphic = graphic; }
    void SetHighlightColors(const engine::Color& hover, const engine::Color& press, const engine::Color& selected,
                            const engine::Color& normal);
    void SetCustomSounds(engine::AudioEvent click, engine::AudioEvent highlight);

    void OnPointerEnter(engine::PointerEventData& eventData) override;

    // Button's fields, "_customButtonSound", "_customHighlightSound" (audio events), "_highlightGraphic" (path),
    // "_highlightHoverColor", "_highlightPressColor", "_highlightSelectedColor", "_highlightNormalColor",
    // "_highlightFadeDuration".
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    void PlayClickSound();

    engine::AudioEvent _customButtonSound;
    engine::AudioEvent _customHighlightSound;
    engine::Ref<engine::ui::Graphic> _highlightGraphic;
    SelectionHighlight _highlight;
    std::string _highlightGraphicPath;
    engine::ListenerId _clickSound = 0;
};

} // namespace virel
