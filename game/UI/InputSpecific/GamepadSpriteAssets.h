#pragma once
// The sprite sheets of inline button icons per gamepad family; the last one
// created is the one texts use.
//
// Designer fields: "_xbox", "_playStation", "_switch" (sprite sheet names).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Core/Input/VirelInput.h"

namespace virel {

class GamepadSpriteAssets : public engine::Component {
public:
    // The registered instance's sheet for the family (Xbox's for anything but PlayStation and Switch);
    // empty without an instance.
    static std::string GetButtonSpritesForGamepad(GamepadType type);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    static engine::Ref<GamepadSpriteAssets>& Instance();

    std::string _xbox;
    std::string _playStation;
    std::string _switch;
};

} // namespace virel
