/*
 * Keeps three sheet names in a component and serves them through a static lookup that reads a
 * shared slot, which Awake fills and a later component's Awake overwrites.
 */
#include "game/UI/InputSpecific/GamepadSpriteAssets.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadSpriteAssets);

engine::Ref<GamepadSpriteAssets>& GamepadSpriteAssets::Instance() {
    // Built on first use, so no Awake or lookup can meet it unconstructed.
    static engine::Ref<GamepadSpriteAssets> instance;
    return instance;
}

void GamepadSpriteAssets::Serialize(engine::Archive& archive) {
    archive.Field("_xbox", _xbox);
    archive.Field("_playStation", _playStation);
    archive.Field("_switch", _switch);
}

void GamepadSpriteAssets::Awake() { Instance() = engine::Ref<GamepadSpriteAssets>(this); }

std::string GamepadSpriteAssets::GetButtonSpritesForGamepad(GamepadType type) {
    const GamepadSpriteAssets* assets = Instance().get();
    if (assets == nullptr) {
        return std::string();
    }
    switch (type) {
        case GamepadType::Switch: return assets->_switch;
        case GamepadType::PlayStation: return assets->_playStation;
        default: return assets->_xbox;
    }
}

} // namespace virel
