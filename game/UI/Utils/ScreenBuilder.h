#pragma once
// Small makers for screens whose widgets are made in code when they wake: a
// rectangle, a sliced panel, a label filling its parent, a button with its
// label and a read-only bar. Every element is laid out on a fixed anchor of its
// parent, so a screen keeps its shape on any window.
#include <string>

#include <glm/glm.hpp>

#include "engine/localization/LocalizedString.h"
#include "engine/render/Color.h"
#include "engine/text/TextSettings.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class RectTransform;
class Slider;
}
}

namespace virel {

class UIButton;
class VirelText;

class ScreenBuilder {
public:
    static const engine::Color kPanelColor;
    static const engine::Color kWinColor;
    static const engine::Color kLossColor;
    static const engine::Color kBarColor;

    static engine::ui::RectTransform* Element(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                              glm::vec2 position, glm::vec2 size);
    // Stretched over the whole parent.
    static engine::ui::RectTransform* FullScreen(const std::string& name, engine::Transform* parent);
    // A sliced panel that takes no pointer.
    static engine::ui::Image* Panel(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                    glm::vec2 position, glm::vec2 size, const engine::Color& color,
                                    const char* sprite = "Interface/Panel");
    // A plain colour stretched over the whole parent; unlike a panel it takes the pointer.
    static engine::ui::Image* Backdrop(const std::string& name, engine::Transform* parent, const engine::Color& color);
    // A popup's face: a dim layer over the whole parent, which takes the pointer so that nothing
    // behind the popup can be pressed, and the centred panel ("Panel") of `size` in front of it.
    static engine::ui::Image* PopupPanel(engine::Transform* popup, glm::vec2 size);
    // A label filling its parent; labels take no pointer.
    static VirelText* Label(const std::string& name, engine::Transform* parent, float fontSize,
                            engine::TextAlignment alignment = engine::TextAlignment::Center, bool wrap = false);
    // A button with a label child named "Label".
    static UIButton* Button(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size, const std::string& label, float fontSize = 28.0f);
    // The same with a label from a string table, following every change of language.
    static UIButton* Button(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size, const engine::LocalizedString& label, float fontSize = 28.0f);
    // A bar from 0 to 1 that shows a value and never takes the pointer.
    static engine::ui::Slider* Bar(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                   glm::vec2 position, glm::vec2 size, const engine::Color& fill = kBarColor);
};

} // namespace virel
