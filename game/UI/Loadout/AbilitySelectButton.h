#pragma once
// One ability on the loadout's ability page: its button, the ability's icons,
// the mastery indicators and the content shown for each state (available,
// equipped, no ability behind the button) with the "new" pip. The page fills it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Image;
}
}

namespace virel {

class AbilityMemoriaIcon;
class UIButton;
class VirelText;

class AbilitySelectButton : public engine::Component {
public:
    // A button with an icon, the ability's name, a mastery bar and its state marks, at `position` on the page.
    static AbilitySelectButton* Make(const std::string& name, engine::Transform* parent, glm::vec2 position);

    engine::Ref<UIButton> Button;
    std::vector<engine::Ref<AbilityMemoriaIcon>> Icons;
    std::vector<engine::Ref<engine::ui::Image>> MasteryIndicators;
    engine::Ref<engine::GameObject> AvailableContent;
    engine::Ref<engine::GameObject> SelectedContent;
    engine::Ref<engine::GameObject> HiddenContent;
    engine::Ref<engine::GameObject> Notification;
    // The ability's name on the button.
    engine::Ref<VirelText> Label;
};

} // namespace virel
