/*
 * Builds an ally card in code: Make starts from the shared choice card, adds the component to the
 * button's object, then creates the portrait, a mark or cover for each state and the info button.
 * The references it stores are what the page uses to fill the card and switch its states. No state
 * is chosen here, and InfoCallback starts empty.
 */
#include "game/UI/Loadout/AllySelectButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Loadout/LoadoutButtonParts.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/CharacterPortrait.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllySelectButton);

AllySelectButton* AllySelectButton::Make(const std::string& name, engine::Transform* parent, glm::vec2 position) {
    VirelText* label = nullptr;
    UIButton* button = loadoutui::MakeChoiceCard(name, parent, position, &label);
    auto* choice = button->gameObject()->AddComponent<AllySelectButton>();
    choice->Button = button;
    choice->Label = label;
    engine::Transform* card = button->transform();

    engine::ui::RectTransform* avatarSlot = lobbyui::MakeRect("AvatarSlot", card, {0.0f, 0.5f}, {34.0f, 0.0f}, {52.0f, 52.0f});
    CharacterPortrait* portrait = CharacterPortrait::Make("Avatar", avatarSlot->transform(), 52.0f, lobbyui::kDimmedColor);
    choice->Portrait = portrait;
    // The portrait's image is listed as an avatar too, so setting sprites through Avatars reaches
    // the portrait.
    choice->Avatars.emplace_back(portrait->Image());

    choice->AvailableContent = loadoutui::MakeMark("Available", card, "Interface/Ring", lobbyui::kDimmedColor);
    choice->SelectedContent = loadoutui::MakeMark("Selected", card, "Interface/Checkmark", lobbyui::kAccentColor);
    // Not recruited yet: the card is covered and shows no name.
    choice->HiddenContent = loadoutui::MakeCover("Hidden", card, lobbyui::kCardColor, "?");
    // A place for an ally the game has not made known: an empty card.
    choice->FutureContent = loadoutui::MakeCover("Future", card, engine::Color(0.11f, 0.13f, 0.19f, 0.92f), "");
    choice->NightmareKO = loadoutui::MakeCover("NightmareKO", card, engine::Color(0.30f, 0.08f, 0.10f, 0.7f), "K.O.");
    // Puts the localized text in place of "K.O.". Each result is used directly, so the cover must
    // have a child named Text that carries a VirelText.
    choice->NightmareKO->transform()->Find("Text")->gameObject()->GetComponent<VirelText>()->SetLocalizedText(
        engine::LocalizedString{"LobbyTable", "loadout_knocked_out"});

    UIButton* info = lobbyui::MakeButton("InfoButton", card, {1.0f, 0.5f}, {-70.0f, 0.0f}, {40.0f, 40.0f}, "", "");
    lobbyui::MakeLabel("Text", info->transform(), 24.0f)->SetText("i");
    choice->InfoButton = info;
    // InfoCallback is read at press time, so the page may set or replace it after Make; while it
    // is empty a press does nothing.
    info->onClick().Add([choice] {
        if (choice->InfoCallback) {
            choice->InfoCallback();
        }
    });
    return choice;
}

} // namespace virel
