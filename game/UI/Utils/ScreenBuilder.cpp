#include "game/UI/Utils/ScreenBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

const engine::Color ScreenBuilder::kPanelColor{0.11f, 0.13f, 0.19f, 0.94f};
const engine::Color ScreenBuilder::kWinColor{0.22f, 0.56f, 0.95f, 1.0f};
const engine::Color ScreenBuilder::kLossColor{0.90f, 0.33f, 0.28f, 1.0f};
const engine::Color ScreenBuilder::kBarColor{0.98f, 0.78f, 0.25f, 1.0f};

engine::ui::RectTransform* ScreenBuilder::Element(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                                  glm::vec2 position, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(anchor, anchor, anchor, position, size);
    return rect;
}

engine::ui::RectTransform* ScreenBuilder::FullScreen(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    return rect;
}

engine::ui::Image* ScreenBuilder::Panel(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                        glm::vec2 position, glm::vec2 size, const engine::Color& color,
                                        const char* sprite) {
    engine::ui::RectTransform* rect = Element(name, parent, anchor, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ui::Image::Type::Sliced);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

engine::ui::Image* ScreenBuilder::Backdrop(const std::string& name, engine::Transform* parent,
                                           const engine::Color& color) {
    engine::ui::RectTransform* rect = FullScreen(name, parent);
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite("Interface/White");
    image->SetColor(color);
    return image;
}

engine::ui::Image* ScreenBuilder::PopupPanel(engine::Transform* popup, glm::vec2 size) {
    Backdrop("Dim", popup, engine::Color{0.0f, 0.0f, 0.0f, 0.6f});
    return Panel("Panel", popup, {0.5f, 0.5f}, {0.0f, 0.0f}, size, kPanelColor);
}

VirelText* ScreenBuilder::Label(const std::string& name, engine::Transform* parent, float fontSize,
                                engine::TextAlignment alignment, bool wrap) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(-24.0f, -12.0f));
    auto* text = object->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = fontSize;
    settings.bold = true;
    settings.alignment = alignment;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.wrap = wrap;
    text->SetSettings(settings);
    text->SetRaycastTarget(false);
    return text;
}

UIButton* ScreenBuilder::Button(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size, const std::string& label, float fontSize) {
    engine::ui::Image* image = Panel(name, parent, anchor, position, size, engine::Color::White(), "Interface/Button");
    image->SetRaycastTarget(true);
    auto* button = image->gameObject()->AddComponent<UIButton>();
    Label("Label", image->transform(), fontSize)->SetText(label);
    return button;
}

UIButton* ScreenBuilder::Button(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size, const engine::LocalizedString& label,
                                float fontSize) {
    UIButton* button = Button(name, parent, anchor, position, size, std::string(), fontSize);
    button->transform()->Find("Label")->gameObject()->GetComponent<VirelText>()->SetLocalizedText(label);
    return button;
}

engine::ui::Slider* ScreenBuilder::Bar(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                       glm::vec2 position, glm::vec2 size, const engine::Color& fill) {
    engine::ui::Image* track = Panel(name, parent, anchor, position, size, engine::Color{0.05f, 0.06f, 0.09f, 1.0f},
                                     "Interface/SliderTrack");
    engine::ui::RectTransform* fillRect = FullScreen("Fill", track->transform());
    auto* fillImage = fillRect->gameObject()->AddComponent<engine::ui::Image>();
    // The plain white sprite takes the fill colour as it is.
    fillImage->SetSprite("Interface/White");
    fillImage->SetColor(fill);
    fillImage->SetRaycastTarget(false);
    auto* slider = track->gameObject()->AddComponent<engine::ui::Slider>();
    slider->SetInteractable(false);
    // A bar shows a value; it has no pressed or disabled look.
    slider->SetTransition(engine::ui::Selectable::Transition::None);
    slider->SetFillRect(fillRect);
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(1.0f);
    slider->SetValue(0.0f);
    return slider;
}

} // namespace virel
