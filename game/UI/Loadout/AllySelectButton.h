#pragma once
// One ally on the loadout's ally page: its button, the ally's small portraits,
// the content shown for each state (available, chosen, not recruited, a place
// for allies still to come, knocked out in a nightmare run), and an info button
// that opens the ally's profile. The page fills it.
#include <functional>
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

class CharacterPortrait;
class UIButton;
class VirelText;

class AllySelectButton : public engine::Component {
public:
    static AllySelectButton* Make(const std::string& name, engine::Transform* parent, glm::vec2 position);

    engine::Ref<UIButton> Button;
    std::vector<engine::Ref<engine::ui::Image>> Avatars;
    engine::Ref<engine::GameObject> AvailableContent;
    engine::Ref<engine::GameObject> SelectedContent;
    engine::Ref<engine::GameObject> HiddenContent;
    engine::Ref<engine::GameObject> FutureContent;
    engine::Ref<engine::GameObject> NightmareKO;
    engine::Ref<UIButton> InfoButton;
    std::function<void()> InfoCallback;
    // Left as designed by the page.
    engine::Ref<VirelText> CurrentHP;
    // The ally's name on the button, and the portrait the avatar images belong to.
    engine::Ref<VirelText> Label;
    engine::Ref<CharacterPortrait> Portrait;
};

} // namespace virel
