#pragma once
// The pieces the loadout's choice buttons are made of: a button card with its
// name, and a mark (a small image or a cover) that a state shows.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine {
class GameObject;
class Transform;
}

namespace virel {

class UIButton;
class VirelText;

namespace loadoutui {

inline constexpr glm::vec2 kChoiceSize{300.0f, 64.0f};

// A button of kChoiceSize at `position` on the page; its label starts after the icon place on the left.
UIButton* MakeChoiceCard(const std::string& name, engine::Transform* parent, glm::vec2 position, VirelText** label);
// A small image on the button's right, hidden until a state shows it.
engine::GameObject* MakeMark(const std::string& name, engine::Transform* button, const char* sprite,
                             const engine::Color& color);
// A cover over the whole button, with an optional text, hidden until a state shows it.
engine::GameObject* MakeCover(const std::string& name, engine::Transform* button, const engine::Color& color,
                              const std::string& text);
// The "new" pip at the button's top right.
engine::GameObject* MakePip(engine::Transform* button);

} // namespace loadoutui
} // namespace virel
