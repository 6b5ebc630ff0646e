/*
 * Gives an image one of three configured sprites, chosen by the gamepad type that VirelInput
 * reports. Awake settles which image is meant. OnEnable then applies the sprite and subscribes to
 * type changes, which run Refresh again until OnDisable drops the subscription.
 */
#include "game/UI/InputSpecific/GamepadSpecificImage.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadSpecificImage);

void GamepadSpecificImage::Serialize(engine::Archive& archive) {
    archive.Field("_xbox", _xbox);
    archive.Field("_playStation", _playStation);
    archive.Field("_switch", _switch);
    archive.Field("_image", _imagePath);
}

void GamepadSpecificImage::Awake() {
    _image = _imagePath.empty() ? engine::Ref<engine::ui::Image>(gameObject()->GetComponent<engine::ui::Image>())
                                : ResolveDesignerRef<engine::ui::Image>(*this, _imagePath, "_image");
}

void GamepadSpecificImage::OnEnable() {
    // Type changes are not heard while disabled, so the sprite is brought up to date here.
    Refresh();
    _changed = VirelInput::GamepadTypeChanged().Subscribe([this] { Refresh(); });
}

void GamepadSpecificImage::OnDisable() { _changed.Reset(); }

void GamepadSpecificImage::Refresh() {
    if (!_image) {
        return;
    }
    switch (VirelInput::GamepadType()) {
        case GamepadType::Switch: _image->SetSprite(_switch); break;
        case GamepadType::PlayStation: _image->SetSprite(_playStation); break;
        // Other types fall back to the Xbox sprite.
        default: _image->SetSprite(_xbox); break;
    }
}

} // namespace virel
