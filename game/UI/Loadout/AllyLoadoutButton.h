#pragma once
// A highlightable button for one ally, for layouts that offer allies one button
// each: the owner sets the character and what a press does, and tells every
// button which ally is selected; the selected ally's button says one of its
// chatter lines. Its OnPress is bound to a button of the scene.
//
// Designer fields: "_highlightedContent", "_nonHighlightedContent", "_hiddenContent"
// (paths to objects), "_chatterText" (path to a text), "_avatars" (paths to images).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/UI/Loadout/LoadoutButtonLooks.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}
}

namespace virel {

class CharacterSelectionChatter;

class AllyLoadoutButton : public engine::Component {
public:
    using State = LoadoutButtonLooks::State;

    void SetCharacter(CharacterTypes character, std::function<void(CharacterTypes)> callback);
    void Hide();
    void OnAllySelected(CharacterTypes selectedCharacter);
    void OnPress();

    CharacterTypes Character = CharacterTypes::None;
    State CurrentState() const { return _looks.CurrentState(); }
    void SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted, engine::GameObject* hidden,
                  engine::ui::Text* chatterText, std::vector<engine::Ref<engine::ui::Image>> avatars);
    void SetChatter(std::shared_ptr<const CharacterSelectionChatter> chatter) { _chatter = std::move(chatter); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    LoadoutButtonLooks _looks;
    engine::Ref<engine::ui::Text> _chatterText;
    std::vector<engine::Ref<engine::ui::Image>> _avatars;
    std::string _chatterTextPath;
    std::vector<std::string> _avatarPaths;
    std::shared_ptr<const CharacterSelectionChatter> _chatter;
    std::function<void(CharacterTypes)> _callback;
};

} // namespace virel
