#include "game/UI/Settings/GamepadDiagramPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Input/VirelInput.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadDiagramPanel);

void GamepadDiagramPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    archive.Field("_switchGroup", _paths[0]);
    archive.Field("_xboxGroup", _paths[1]);
    archive.Field("_playstationGroup", _paths[2]);
}

void GamepadDiagramPanel::Awake() {
    SettingsPanel::Awake();
    engine::Ref<engine::GameObject>* slots[3] = {&_switchGroup, &_xboxGroup, &_playstationGroup};
    for (int i = 0; i < 3; ++i) {
        engine::Transform* found = _paths[i].empty() ? nullptr : engine::UiPath::Resolve(transform(), _paths[i]);
        *slots[i] = engine::Ref<engine::GameObject>(found != nullptr ? found->gameObject() : nullptr);
    }
}

void GamepadDiagramPanel::OnEnable() {
    const GamepadType type = VirelInput::GamepadType();
    const std::pair<engine::GameObject*, GamepadType> groups[] = {{_xboxGroup.get(), GamepadType::Xbox},
                                                                  {_playstationGroup.get(), GamepadType::PlayStation},
                                                                  {_switchGroup.get(), GamepadType::Switch}};
    for (const auto& [group, family] : groups) {
        if (group != nullptr) {
            group->SetActive(type == family);
        }
    }
}

} // namespace virel
