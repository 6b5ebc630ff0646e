/*
 * Assembles one choice card: a shared builder supplies the button and label, then the icon, state
 * marks, covers and pip are added under the card and stored in the component's public fields. No
 * state is chosen and no click handler attached here, so the caller of Make has to do both.
 */
#include "game/UI/Loadout/MemoriaSelectButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Loadout/LoadoutButtonParts.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/MemoriaIcon.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MemoriaSelectButton);

MemoriaSelectButton* MemoriaSelectButton::Make(const std::string& name, engine::Transform* parent, glm::vec2 position) {
    VirelText* label = nullptr;
    // The builder returns the button and hands the label back through the last argument.
    UIButton* button = loadoutui::MakeChoiceCard(name, parent, position, &label);
    auto* choice = button->gameObject()->AddComponent<MemoriaSelectButton>();
    choice->Button = button;
    choice->Label = label;
    engine::Transform* card = button->transform();

    engine::ui::RectTransform* iconRect = lobbyui::MakeRect("Icon", card, {0.0f, 0.5f}, {34.0f, 0.0f}, {46.0f, 46.0f});
    auto* iconImage = iconRect->gameObject()->AddComponent<engine::ui::Image>();
    // The icon lies on the card, so it must not catch the pointer in place of the button.
    iconImage->SetRaycastTarget(false);
    iconImage->SetPreserveAspect(true);
    auto* icon = iconRect->gameObject()->AddComponent<MemoriaIcon>();
    choice->Icons.emplace_back(icon);

    choice->AvailableContent = loadoutui::MakeMark("Available", card, "Interface/Ring", lobbyui::kDimmedColor);
    choice->SelectedContent = loadoutui::MakeMark("Selected", card, "Interface/Checkmark", lobbyui::kAccentColor);
    // Unlocked in an earlier run, not yet found in this one: shown dimmed, not worn.
    choice->LockedContent = loadoutui::MakeCover("Locked", card, engine::Color(0.11f, 0.13f, 0.19f, 0.55f), "");
    // The locked cover above has an alpha of 0.55 and lets the card show through; this one takes
    // the card colour instead.
    choice->HiddenContent = loadoutui::MakeCover("Hidden", card, lobbyui::kCardColor, "");
    choice->Notification = loadoutui::MakePip(card);
    return choice;
}

} // namespace virel
