/*
 * Looks up the sheet for the current gamepad type and sets it on the text beside it, once on
 * enable and again at each type change until disabled.
 */
#include "game/UI/InputSpecific/GamepadTextSprites.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/InputSpecific/GamepadSpriteAssets.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadTextSprites);

void GamepadTextSprites::OnEnable() {
    _text = engine::Ref<engine::ui::Text>(gameObject()->GetComponent<engine::ui::Text>());
    Refresh();
    _changed = VirelInput::GamepadTypeChanged().Subscribe([this] { Refresh(); });
}

void GamepadTextSprites::OnDisable() { _changed.Reset(); }

void GamepadTextSprites::Refresh() {
    const std::string sheet = GamepadSpriteAssets::GetButtonSpritesForGamepad(VirelInput::GamepadType());
    // An empty name, as when no GamepadSpriteAssets is registered, leaves the text's present sheet
    // in place.
    if (_text && !sheet.empty()) {
        _text->SetSpriteSheet(sheet);
    }
}

} // namespace virel
