/*
 * Builds the pieces of a choice button under a given parent. The card comes first; mark, cover and
 * pip are then added beneath its transform, each inactive and left to the caller, which gets the
 * object back to switch it.
 */
#include "game/UI/Loadout/LoadoutButtonParts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"

namespace virel::loadoutui {

// The old children are hidden before the name row is made, or the new label would vanish with
// them. The row is 300 - 170 = 130 wide and centred 12 left of the middle, which leaves 73 units
// at the left edge for the icon. The label pointer is written to without a check and must not be
// null.
UIButton* MakeChoiceCard(const std::string& name, engine::Transform* parent, glm::vec2 position, VirelText** label) {
    UIButton* button = lobbyui::MakeButton(name, parent, {0.5f, 0.5f}, position, kChoiceSize, "", "");
    // The button's own label is replaced by one that leaves room for the icon.
    for (engine::Transform* child : button->transform()->children()) {
        child->gameObject()->SetActive(false);
    }
    engine::ui::RectTransform* row = lobbyui::MakeRect("NameRow", button->transform(), {0.5f, 0.5f}, {-12.0f, 0.0f},
                                                       {kChoiceSize.x - 170.0f, kChoiceSize.y});
    *label = lobbyui::MakeLabel("Label", row->transform(), 24.0f);
    (*label)->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));
    return button;
}

engine::GameObject* MakeMark(const std::string& name, engine::Transform* button, const char* sprite,
                             const engine::Color& color) {
    engine::ui::RectTransform* rect = lobbyui::MakeRect(name, button, {1.0f, 0.5f}, {-28.0f, 0.0f}, {30.0f, 30.0f});
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    // The image lies on the button, so it must not catch the pointer in the button's place.
    image->SetRaycastTarget(false);
    rect->gameObject()->SetActive(false);
    return rect->gameObject();
}

engine::GameObject* MakeCover(const std::string& name, engine::Transform* button, const engine::Color& color,
                              const std::string& text) {
    engine::ui::Image* cover = lobbyui::MakePanel(name, button, {0.5f, 0.5f}, {0.0f, 0.0f}, kChoiceSize, color);
    cover->SetRaycastTarget(false);
    // An empty text makes no label at all.
    if (!text.empty()) {
        lobbyui::MakeLabel("Text", cover->transform(), 26.0f)->SetText(text);
    }
    cover->gameObject()->SetActive(false);
    return cover->gameObject();
}

engine::GameObject* MakePip(engine::Transform* button) {
    engine::ui::RectTransform* pip = lobbyui::MakeRect("Notification", button, {1.0f, 1.0f}, {-8.0f, -8.0f}, {22.0f, 22.0f});
    auto* image = pip->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite("Interface/Circle");
    image->SetColor(lobbyui::kAccentColor);
    image->SetRaycastTarget(false);
    pip->gameObject()->SetActive(false);
    return pip->gameObject();
}

} // namespace virel::loadoutui
