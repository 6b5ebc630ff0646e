/*
 * Builds an ability card in code: Make starts from the shared choice card, adds the component to
 * the button's object, then creates the icon, the mastery bar, the state marks and the pip. The
 * references it stores are what the page uses to fill the card. No ability is set and no state is
 * chosen here, so both are left to the caller.
 */
#include "game/UI/Loadout/AbilitySelectButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Loadout/LoadoutButtonParts.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilitySelectButton);

AbilitySelectButton* AbilitySelectButton::Make(const std::string& name, engine::Transform* parent, glm::vec2 position) {
    VirelText* label = nullptr;
    // MakeChoiceCard also hands back the card's label through its last argument.
    UIButton* button = loadoutui::MakeChoiceCard(name, parent, position, &label);
    auto* choice = button->gameObject()->AddComponent<AbilitySelectButton>();
    choice->Button = button;
    choice->Label = label;
    engine::Transform* card = button->transform();

    engine::ui::RectTransform* iconRect = lobbyui::MakeRect("Icon", card, {0.0f, 0.5f}, {34.0f, 4.0f}, {46.0f, 46.0f});
    AbilityMemoriaIcon* icon = AbilityMemoriaIcon::ForAbilities(iconRect);
    choice->Icons.emplace_back(icon);

    // The mastery reached so far, as a bar along the bottom of the card.
    engine::ui::Image* track = lobbyui::MakePanel("MasteryTrack", card, {0.5f, 0.0f}, {0.0f, 8.0f}, {260.0f, 8.0f},
                                                  engine::Color(0.11f, 0.13f, 0.19f, 0.35f), "Interface/White");
    // The bar ignores raycasts, so it does not catch pointer events meant for the card.
    track->SetRaycastTarget(false);
    engine::ui::Image* fill = lobbyui::MakePanel("Mastery", track->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                 {260.0f, 8.0f}, lobbyui::kAccentColor, "Interface/White");
    // The fill keeps the track's full size and shows only a share of it: a fill amount of 0.5
    // draws 130 of the 260 units, and the starting 0 draws nothing.
    fill->SetType(engine::ui::Image::Type::Filled);
    fill->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);
    fill->SetRaycastTarget(false);
    choice->MasteryIndicators.emplace_back(fill);

    choice->AvailableContent = loadoutui::MakeMark("Available", card, "Interface/Ring", lobbyui::kDimmedColor);
    choice->SelectedContent = loadoutui::MakeMark("Selected", card, "Interface/Checkmark", lobbyui::kAccentColor);
    choice->HiddenContent = loadoutui::MakeCover("Hidden", card, lobbyui::kCardColor, "");
    choice->Notification = loadoutui::MakePip(card);
    return choice;
}

} // namespace virel
