#pragma once
// One memoria on the loadout's memoria page: its button, icons and the content
// shown for each state (owned, worn, locked, no memoria behind the button) with
// the "new" pip. The page fills it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}

namespace virel {

class MemoriaIcon;
class UIButton;
class VirelText;

class MemoriaSelectButton : public engine::Component {
public:
    static MemoriaSelectButton* Make(const std::string& name, engine::Transform* parent, glm::vec2 position);

    engine::Ref<UIButton> Button;
    std::vector<engine::Ref<MemoriaIcon>> Icons;
    engine::Ref<engine::GameObject> AvailableContent;
    engine::Ref<engine::GameObject> SelectedContent;
    engine::Ref<engine::GameObject> LockedContent;
    engine::Ref<engine::GameObject> HiddenContent;
    engine::Ref<engine::GameObject> Notification;
    // The memoria's name on the button.
    engine::Ref<VirelText> Label;
};

} // namespace virel
