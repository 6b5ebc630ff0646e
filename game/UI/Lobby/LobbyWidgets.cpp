#include "game/UI/Lobby/LobbyWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"

namespace virel::lobbyui {

engine::ui::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                    glm::vec2 position, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(anchor, anchor, glm::vec2(0.5f), position, size);
    return rect;
}

engine::ui::RectTransform* MakeFill(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    return rect;
}

engine::ui::Image* MakePanel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size, const engine::Color& color, const char* sprite) {
    engine::ui::RectTransform* rect = MakeRect(name, parent, anchor, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ui::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

VirelText* MakeLabel(const std::string& name, engine::Transform* parent, float fontSize, engine::TextAlignment alignment,
                     bool wrap) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(-28.0f, -12.0f));
    auto* text = object->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = fontSize;
    settings.bold = true;
    settings.alignment = alignment;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.wrap = wrap;
    text->SetSettings(settings);
    text->SetColor(kTextColor);
    text->SetRaycastTarget(false);
    return text;
}

UIButton* MakeButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size, const std::string& table, const std::string& key, VirelText** label) {
    engine::ui::Image* image = MakePanel(name, parent, anchor, position, size, engine::Color::White(), "Interface/Button");
    auto* button = image->gameObject()->AddComponent<UIButton>();
    VirelText* text = MakeLabel("Label", image->transform(), 30.0f);
    text->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));
    if (!key.empty()) {
        text->SetLocalizedText(engine::LocalizedString{table, key});
    }
    if (label != nullptr) {
        *label = text;
    }
    return button;
}

} // namespace virel::lobbyui
