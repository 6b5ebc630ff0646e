#pragma once
// Switches objects between pointer and gamepad content, between gamepad families
// and between the standard and button-based throw controls, whenever it is
// enabled and whenever the input mode or the gamepad family changes.
//
// Designer fields: "_pointer", "_gamepad", "_xbox", "_playStation", "_switch",
// "_standardThrow", "_accessibleThrow" (lists of paths).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace virel {

class InputSpecificObjects : public engine::Component {
public:
    void Refresh();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum Group { Pointer, Gamepad, Xbox, PlayStation, Switch, StandardThrow, AccessibleThrow, GroupCount };

    std::vector<engine::Ref<engine::GameObject>> _groups[GroupCount];
    std::vector<std::string> _paths[GroupCount];
    engine::SubscriptionList _listeners;
};

} // namespace virel
