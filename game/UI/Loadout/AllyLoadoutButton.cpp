#include "game/UI/Loadout/AllyLoadoutButton.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/MetaGame/CharacterSelectionChatter.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyLoadoutButton);

namespace {

engine::Ref<engine::GameObject> ObjectAt(const engine::Component& owner, const std::string& path) {
    engine::Transform* found = path.empty() ? nullptr : engine::UiPath::Resolve(owner.transform(), path);
    return engine::Ref<engine::GameObject>(found != nullptr ? found->gameObject() : nullptr);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

} // namespace

void AllyLoadoutButton::Serialize(engine::Archive& archive) {
    archive.Field("_highlightedContent", _highlightedContentPath);
    archive.Field("_nonHighlightedContent", _nonHighlightedContentPath);
    archive.Field("_hiddenContent", _hiddenContentPath);
    archive.Field("_chatterText", _chatterTextPath);
    archive.Field("_avatars", _avatarPaths);
}

void AllyLoadoutButton::Awake() {
    _highlightedContent = ObjectAt(*this, _highlightedContentPath);
    _nonHighlightedContent = ObjectAt(*this, _nonHighlightedContentPath);
    _hiddenContent = ObjectAt(*this, _hiddenContentPath);
    _chatterText = ResolveDesignerRef<engine::ui::Text>(*this, _chatterTextPath, "_chatterText");
    for (const std::string& path : _avatarPaths) {
        _avatars.push_back(ResolveDesignerRef<engine::ui::Image>(*this, path, "_avatars"));
    }
    if (!_chatter) {
        _chatter = CharacterSelectionChatter::Load();
    }
}

void AllyLoadoutButton::SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted,
                                 engine::GameObject* hidden, engine::ui::Text* chatterText,
                                 std::vector<engine::Ref<engine::ui::Image>> avatars) {
    _highlightedContent = highlighted;
    _nonHighlightedContent = nonHighlighted;
    _hiddenContent = hidden;
    _chatterText = chatterText;
    _avatars = std::move(avatars);
}

void AllyLoadoutButton::SetState(State state) {
    _state = state;
    SetActive(_highlightedContent, state == State::Highlighted);
    SetActive(_nonHighlightedContent, state == State::Default);
    SetActive(_hiddenContent, state == State::Hidden);
}

void AllyLoadoutButton::SetCharacter(CharacterTypes character, std::function<void(CharacterTypes)> callback) {
    SetState(State::Default);
    Character = character;
    _callback = std::move(callback);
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
    SetState(State::Hidden);
    Character = CharacterTypes::None;
}

void AllyLoadoutButton::OnAllySelected(CharacterTypes selectedCharacter) {
    const bool mine = selectedCharacter == Character;
    if (_state != State::Hidden) {
        SetState(mine ? State::Highlighted : State::Default);
    }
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
