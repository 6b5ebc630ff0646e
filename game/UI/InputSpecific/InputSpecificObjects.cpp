/*
 * Turns seven lists of objects on or off from the input mode, the gamepad type and the throw
 * setting. Serialize handles the path lists, Awake turns them into object references, and Refresh
 * works out one flag per list and applies it to the objects found. Between enable and disable,
 * mode and type events run Refresh again.
 */
#include "game/UI/InputSpecific/InputSpecificObjects.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(InputSpecificObjects);

namespace {
// Same order as the Group enum and the flags in Refresh, since one index serves all three: 5 is
// "_standardThrow", StandardThrow and !buttons.
constexpr const char* kFields[] = {"_pointer", "_gamepad",       "_xbox",           "_playStation",
                                   "_switch",  "_standardThrow", "_accessibleThrow"};
}

void InputSpecificObjects::Serialize(engine::Archive& archive) {
    for (int i = 0; i < GroupCount; ++i) {
        archive.Field(kFields[i], _paths[i]);
    }
}

void InputSpecificObjects::Awake() {
    for (int i = 0; i < GroupCount; ++i) {
        _groups[i].clear();
        for (const std::string& path : _paths[i]) {
            engine::Transform* found = engine::UiPath::Resolve(transform(), path);
            // A path that finds nothing still takes a slot, as an empty reference that Refresh
            // skips.
            _groups[i].emplace_back(found != nullptr ? found->gameObject() : nullptr);
        }
    }
}

void InputSpecificObjects::OnEnable() {
    Refresh();
    _listeners += VirelInput::InputDeviceModeChanged().Subscribe([this] { Refresh(); });
    _listeners += VirelInput::GamepadTypeChanged().Subscribe([this] { Refresh(); });
}

void InputSpecificObjects::OnDisable() { _listeners.Clear(); }

void InputSpecificObjects::Refresh() {
    const bool gamepad = VirelInput::InGamepadMode();
    const GamepadType family = VirelInput::GamepadType();
    const bool buttons = SettingsPref::ThrowControlType() == ThrowControlType::Buttons;
    // In gamepad mode with a PlayStation type and button throws, entries 1, 3 and 6 are true and
    // the rest false. The family entries do not depend on the input mode.
    const bool active[GroupCount] = {!gamepad,
                                     gamepad,
                                     family == GamepadType::Xbox,
                                     family == GamepadType::PlayStation,
                                     family == GamepadType::Switch,
                                     !buttons,
                                     buttons};
    for (int i = 0; i < GroupCount; ++i) {
        for (const engine::Ref<engine::GameObject>& object : _groups[i]) {
            if (object) {
                object->SetActive(active[i]);
            }
        }
    }
}

} // namespace virel
