#include "game/UI/Match/GamepadMatchPrompts.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiPath.h"
#include "game/Controllers/GamepadInputController.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadMatchPrompts);

namespace {

void SetActiveIfChanged(engine::GameObject* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) {
        object->SetActive(active);
    }
}

} // namespace

void GamepadMatchPrompts::Serialize(engine::Archive& archive) {
    archive.Field("_shadowObject", _shadowPath);
    const engine::Json* fields = archive.input();
    if (!archive.IsReading() || fields == nullptr || !fields->is_object()) {
        return;
    }
    const auto it = fields->find("_prompts");
    if (it == fields->end()) {
        return;
    }
    if (!it->is_array()) {
        VirelLog::Error("GamepadMatchPrompts: _prompts must be a list; no prompts are shown");
        return;
    }
    for (const engine::Json& entry : *it) {
        if (!entry.is_object() || !entry.contains("actions") || !entry["actions"].is_number_integer() ||
            !entry.contains("prompt") || !entry["prompt"].is_string()) {
            VirelLog::Error("GamepadMatchPrompts: a prompt needs integer \"actions\" and a \"prompt\" path; it is skipped");
            continue;
        }
        _promptPaths.emplace_back(entry["actions"].get<int>(), entry["prompt"].get<std::string>());
    }
}

void GamepadMatchPrompts::Awake() {
    auto resolve = [this](const std::string& path) -> engine::GameObject* {
        engine::Transform* found = engine::UiPath::Resolve(transform(), path);
        if (found == nullptr) {
            VirelLog::Error("GamepadMatchPrompts: nothing at '" + path + "'");
            return nullptr;
        }
        return found->gameObject();
    };
    for (const auto& [actions, path] : _promptPaths) {
        if (engine::GameObject* object = resolve(path)) {
            AddPrompt(actions, object);
        }
    }
    _promptPaths.clear();
    if (!_shadowPath.empty()) {
        _shadowObject = resolve(_shadowPath);
    }
}

void GamepadMatchPrompts::AddPrompt(int actions, engine::GameObject* prompt) {
    _prompts.push_back(Prompt{actions, engine::Ref<engine::GameObject>(prompt)});
}

void GamepadMatchPrompts::Update() {
    GamepadInputController* controller = kestrel::ServiceOrNull<GamepadInputController>();
    const int valid = controller != nullptr ? controller->ValidActions() : GamepadInputController::None;
    bool any = false;
    for (const Prompt& prompt : _prompts) {
        const bool shown = (prompt.actions & valid) != 0;
        any = any || shown;
        SetActiveIfChanged(prompt.prompt.get(), shown);
    }
    SetActiveIfChanged(_shadowObject.get(), any);
}

} // namespace virel
