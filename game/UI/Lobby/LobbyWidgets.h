#pragma once
// The building blocks the lobby's screens make their widgets from, in the
// interface's one look: rectangles, sliced panels, buttons and labels.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/text/TextSettings.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class RectTransform;
} // namespace ui
} // namespace engine

namespace virel {

class UIButton;
class VirelText;

namespace lobbyui {

inline const engine::Color kPanelColor{0.11f, 0.13f, 0.19f, 0.94f};
inline const engine::Color kCardColor{0.18f, 0.21f, 0.30f, 1.0f};
inline const engine::Color kTextColor{0.96f, 0.93f, 0.85f, 1.0f};
inline const engine::Color kDimmedColor{0.45f, 0.48f, 0.56f, 1.0f};
inline const engine::Color kAccentColor{0.90f, 0.33f, 0.28f, 1.0f};

engine::ui::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                    glm::vec2 position, glm::vec2 size);
// A rectangle filling its parent.
engine::ui::RectTransform* MakeFill(const std::string& name, engine::Transform* parent);
engine::ui::Image* MakePanel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size, const engine::Color& color, const char* sprite = "Interface/Panel");
// A label filling its parent that never takes the pointer.
VirelText* MakeLabel(const std::string& name, engine::Transform* parent, float fontSize,
                     engine::TextAlignment alignment = engine::TextAlignment::Center, bool wrap = false);
// A button with a label (localised from the table and key when given).
UIButton* MakeButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size, const std::string& table, const std::string& key, VirelText** label = nullptr);

} // namespace lobbyui
} // namespace virel
