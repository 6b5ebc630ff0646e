/*
 * Shows one ally on a button whose look follows the selection, with avatars from the ally's
 * definition and a chatter line when chosen. SetCharacter stores the ally and callback and sets
 * the avatars, OnAllySelected compares the announced ally with the stored one, and OnPress passes
 * the stored one to the callback. Hide stores None, which keeps OnPress silent until an ally is
 * set again.
 */
#include "game/UI/Loadout/AllyLoadoutButton.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/MetaGame/CharacterSelectionChatter.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyLoadoutButton);

void AllyLoadoutButton::Serialize(engine::Archive& archive) {
    _looks.Serialize(archive);
    archive.Field("_chatterText", _chatterTextPath);
    archive.Field("_avatars", _avatarPaths);
}

void AllyLoadoutButton::Awake() {
    _looks.Resolve(*this);
    _chatterText = ResolveDesignerRef<engine::ui::Text>(*this, _chatterTextPath, "_chatterText");
    for (const std::string& path : _avatarPaths) {
        _avatars.push_back(ResolveDesignerRef<engine::ui::Image>(*this, path, "_avatars"));
    }
    // A chatter source given through SetChatter before this point is kept; otherwise one is loaded
    // here.
    if (!_chatter) {
        _chatter = CharacterSelectionChatter::Load();
    }
}

void AllyLoadoutButton::SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted,
                                 engine::GameObject* hidden, engine::ui::Text* chatterText,
                                 std::vector<engine::Ref<engine::ui::Image>> avatars) {
    _looks.SetParts(highlighted, nonHighlighted, hidden);
    _chatterText = chatterText;
    _avatars = std::move(avatars);
}

void AllyLoadoutButton::SetCharacter(CharacterTypes character, std::function<void(CharacterTypes)> callback) {
    _looks.Show(State::Default);
    Character = character;
    _callback = std::move(callback);
    // Without a save manager there is no definition, and the avatars keep the sprites they had.
    const SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    const CharacterDefAsset* definition = saves != nullptr ? saves->GetCharacterDefinition(character) : nullptr;
    for (const engine::Ref<engine::ui::Image>& avatar : _avatars) {
        if (avatar && definition != nullptr) {
            avatar->SetSprite(definition->AvatarSmall);
        }
    }
}

void AllyLoadoutButton::Hide() {
    _looks.Show(State::Hidden);
    Character = CharacterTypes::None;
}

void AllyLoadoutButton::OnAllySelected(CharacterTypes selectedCharacter) {
    const bool mine = selectedCharacter == Character;
    // A hidden button stays hidden whoever is selected; SetCharacter is what brings it back.
    if (_looks.CurrentState() != State::Hidden) {
        _looks.Show(mine ? State::Highlighted : State::Default);
    }
    // A message is requested anew at each matching call; when another ally is selected, the old
    // line stays in the text.
    if (mine && _chatterText && _chatter) {
        _chatterText->SetText(_chatter->GetRandomChatterMessage(Character));
    }
}

void AllyLoadoutButton::OnPress() {
    if (Character != CharacterTypes::None && _callback) {
        _callback(Character);
    }
}

} // namespace virel
