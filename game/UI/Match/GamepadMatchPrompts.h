#pragma once
// The gamepad's button prompts on the match HUD: each prompt object is shown
// exactly while the gamepad controller accepts one of its actions, and the
// shadow behind them while any prompt is shown. Without the controller (or
// while it is idle, as it always is outside gamepad mode) nothing is shown.
//
// Designer fields: "_prompts" (list of {"actions": flags of GamepadInputController::Actions,
// "prompt": path to the object}), "_shadowObject" (path).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class GamepadMatchPrompts : public engine::Component {
public:
    struct Prompt {
        int actions = 0;
        engine::Ref<engine::GameObject> prompt;
    };

    void AddPrompt(int actions, engine::GameObject* prompt);
    void SetShadowObject(engine::GameObject* shadow) { _shadowObject = shadow; }
    const std::vector<Prompt>& Prompts() const { return _prompts; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Update() override;

private:
    std::vector<Prompt> _prompts;
    engine::Ref<engine::GameObject> _shadowObject;
    std::vector<std::pair<int, std::string>> _promptPaths;
    std::string _shadowPath;
};

} // namespace virel
