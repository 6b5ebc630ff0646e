#include "game/UI/Utils/UIButton.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPath.h"
#include "game/Audio/AudioManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIButton);

using engine::ui::SelectionState;

void UIButton::SetHighlightColors(const engine::Color& hover, const engine::Color& press, const engine::Color& selected,
                                  const engine::Color& normal) {
    _highlight.SetColors(hover, press, selected, normal);
}

void UIButton::SetCustomSounds(engine::AudioEvent click, engine::AudioEvent highlight) {
    _customButtonSound = std::move(click);
    _customHighlightSound = std::move(highlight);
}

void UIButton::PlayClickSound() {
    if (!kestrel::Service<AudioManager>::IsValid()) {
        return;
    }
    AudioManager* audio = kestrel::Service<AudioManager>::Instance();
    if (_customButtonSound.IsValid()) {
        audio->PlaySpecificEvent(_customButtonSound, audio->gameObject());
    } else {
        audio->PlayButtonSound();
    }
}

void UIButton::OnPointerEnter(engine::PointerEventData& eventData) {
    Button::OnPointerEnter(eventData);
    if (currentSelectionState() != SelectionState::Highlighted || !kestrel::Service<AudioManager>::IsValid()) {
        return;
    }
    AudioManager* audio = kestrel::Service<AudioManager>::Instance();
    if (_customHighlightSound.IsValid()) {
        audio->PlaySpecificEvent(_customHighlightSound, audio->gameObject());
    } else {
        audio->PlayButtonHighlightSound();
    }
}

void UIButton::Awake() {
    Button::Awake();
    if (_highlightGraphicPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _highlightGraphicPath);
    _highlightGraphic = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Graphic>() : nullptr;
    if (!_highlightGraphic) {
        engine::Debug::LogError("UIButton on '" + gameObject()->name() + "': _highlightGraphic '" + _highlightGraphicPath +
                                    "' names no graphic",
                                this);
    }
}

void UIButton::OnEnable() {
    Button::OnEnable();
    _highlight.Reset(_highlightGraphic.get());
    if (engine::ui::Graphic* highlight = _highlightGraphic.get()) {
        highlight->SetEnabled(true);
    }
}

void UIButton::Start() {
    if (_clickSound == 0) {
        engine::Ref<UIButton> self(this);
        _clickSound = onClick().Add([self] {
            if (UIButton* button = self.get()) {
                button->PlayClickSound();
            }
        });
    }
}

void UIButton::OnDisable() {
    if (engine::ui::Graphic* highlight = _highlightGraphic.get()) {
        highlight->SetEnabled(false);
    }
    Button::OnDisable();
}

void UIButton::Update() {
    _highlight.Follow(_highlightGraphic.get(), currentSelectionState());
}

void UIButton::Serialize(engine::Archive& archive) {
    Button::Serialize(archive);
    archive.Field("_customButtonSound", _customButtonSound);
    archive.Field("_customHighlightSound", _customHighlightSound);
    archive.Field("_highlightGraphic", _highlightGraphicPath);
    _highlight.Serialize(archive);
}

} // namespace virel
