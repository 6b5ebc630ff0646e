/*
 * Shows one ability on a button whose look follows the selection. SetAbility stores the ability
 * and callback and puts the look back to default, OnAbilitySelected compares the announced ability
 * with the stored one, and OnPress passes the stored one to the callback. Hide sets the ability to
 * None, which keeps OnPress silent until an ability is set again.
 */
#include "game/UI/Loadout/AbilityLoadoutButton.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityLoadoutButton);

void AbilityLoadoutButton::Serialize(engine::Archive& archive) {
    _looks.Serialize(archive);
    archive.Field("_highlightedIcon", _highlightedIconPath);
    archive.Field("_nonHighlightedIcon", _nonHighlightedIconPath);
}

void AbilityLoadoutButton::Awake() {
    _looks.Resolve(*this);
    _highlightedIcon = ResolveDesignerRef<AbilityMemoriaIcon>(*this, _highlightedIconPath, "_highlightedIcon");
    _nonHighlightedIcon = ResolveDesignerRef<AbilityMemoriaIcon>(*this, _nonHighlightedIconPath, "_nonHighlightedIcon");
}

// Supplies the parts directly instead of by path; call it after Awake, which assigns the icons
// itself.
void AbilityLoadoutButton::SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted,
                                    engine::GameObject* hidden, AbilityMemoriaIcon* highlightedIcon,
                                    AbilityMemoriaIcon* nonHighlightedIcon) {
    _looks.SetParts(highlighted, nonHighlighted, hidden);
    _highlightedIcon = highlightedIcon;
    _nonHighlightedIcon = nonHighlightedIcon;
}

void AbilityLoadoutButton::SetAbility(AbilityTypes ability, std::function<void(AbilityTypes)> callback) {
    Ability = ability;
    _callback = std::move(callback);
    _looks.Show(State::Default);
    for (const engine::Ref<AbilityMemoriaIcon>& icon : {_highlightedIcon, _nonHighlightedIcon}) {
        // Either icon may be missing. Both are set now, so a later change of look needs no icon
        // update.
        if (icon) {
            icon->SetAbility(ability);
        }
    }
}

void AbilityLoadoutButton::Hide() {
    Ability = AbilityTypes::None;
    _looks.Show(State::Hidden);
}

void AbilityLoadoutButton::OnAbilitySelected(AbilityTypes selectedAbility) {
    // A hidden button holds None, so without this check a selection of None would highlight it.
    if (_looks.CurrentState() != State::Hidden) {
        _looks.Show(selectedAbility == Ability ? State::Highlighted : State::Default);
    }
}

void AbilityLoadoutButton::OnPress() {
    if (Ability != AbilityTypes::None && _callback) {
        _callback(Ability);
    }
}

} // namespace virel
