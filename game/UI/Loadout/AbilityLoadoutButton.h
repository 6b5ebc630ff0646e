#pragma once
// A highlightable button for one ability, for layouts that offer abilities one
// button each: the owner sets the ability and what a press does, and tells every
// button which ability is selected. Its OnPress is bound to a button of the scene.
//
// Designer fields: "_highlightedContent", "_nonHighlightedContent", "_hiddenContent"
// (paths to objects), "_highlightedIcon", "_nonHighlightedIcon" (paths to ability icons).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/UI/Loadout/LoadoutButtonLooks.h"

namespace engine {
class GameObject;
}

namespace virel {

class AbilityMemoriaIcon;

class AbilityLoadoutButton : public engine::Component {
public:
    using State = LoadoutButtonLooks::State;

    void SetAbility(AbilityTypes ability, std::function<void(AbilityTypes)> callback);
    void Hide();
    void OnAbilitySelected(AbilityTypes selectedAbility);
    void OnPress();

    AbilityTypes Ability = AbilityTypes::None;
    State CurrentState() const { return _looks.CurrentState(); }
    void SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted, engine::GameObject* hidden,
                  AbilityMemoriaIcon* highlightedIcon, AbilityMemoriaIcon* nonHighlightedIcon);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    LoadoutButtonLooks _looks;
    engine::Ref<AbilityMemoriaIcon> _highlightedIcon, _nonHighlightedIcon;
    std::string _highlightedIconPath, _nonHighlightedIconPath;
    std::function<void(AbilityTypes)> _callback;
};

} // namespace virel
