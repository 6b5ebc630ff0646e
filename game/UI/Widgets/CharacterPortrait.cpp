#include "game/UI/Widgets/CharacterPortrait.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/ScreenBuilder.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CharacterPortrait);

CharacterPortrait* CharacterPortrait::Make(const std::string& name, engine::Transform* parent, float size,
                                           const engine::Color& discColor) {
    engine::ui::Image* image =
        ScreenBuilder::Panel(name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {size, size}, discColor, "Interface/Circle");
    image->SetType(engine::ui::Image::Type::Simple);
    image->SetPreserveAspect(true);
    auto* portrait = image->gameObject()->AddComponent<CharacterPortrait>();
    portrait->_image = image;
    portrait->_initial = ScreenBuilder::Label("Initial", image->transform(), size * 0.45f);
    portrait->_discColor = discColor;
    portrait->Apply();
    return portrait;
}

void CharacterPortrait::Show(const CharacterDefAsset* definition, Kind kind) {
    if (definition == nullptr) {
        Show(std::string(), std::string());
        return;
    }
    Show(Picture(*definition, kind), definition->GetDisplayName());
}

const std::string& CharacterPortrait::Picture(const CharacterDefAsset& definition, Kind kind) {
    return kind == Kind::Illustration  ? definition.Illustration
           : kind == Kind::AvatarSmall ? definition.AvatarSmall
                                       : definition.Avatar;
}

bool CharacterPortrait::Fill(engine::ui::Image* image, VirelText* initial, const std::string& sprite,
                             const std::string& name, const engine::Color& discColor) {
    bool picture = false;
    if (image != nullptr) {
        // A sprite name that the sheets do not hold falls back to the letter too.
        picture = !sprite.empty() && engine::ui::SpriteSheet::Find(sprite) != nullptr;
        image->SetSprite(picture ? sprite : std::string("Interface/Circle"));
        image->SetType(engine::ui::Image::Type::Simple);
        image->SetPreserveAspect(true);
        image->SetColor(picture ? engine::Color::White() : discColor);
    }
    if (initial != nullptr) {
        initial->SetText(picture || name.empty() ? std::string() : FirstLetter(name));
    }
    return picture;
}

std::string CharacterPortrait::FirstLetter(const std::string& name) {
    size_t length = name.empty() ? 0 : 1;
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return name.substr(0, length);
}

void CharacterPortrait::Show(const std::string& sprite, const std::string& name) {
    _hasPicture = Fill(_image.get(), _initial.get(), sprite, name, _discColor);
    Apply();
}

void CharacterPortrait::SetTint(const engine::Color& tint) {
    _tint = tint;
    Apply();
}

void CharacterPortrait::Apply() {
    if (engine::ui::Image* image = _image.get()) {
        const engine::Color base = _hasPicture ? engine::Color::White() : _discColor;
        image->SetColor(engine::Color(base.r * _tint.r, base.g * _tint.g, base.b * _tint.b, base.a * _tint.a));
    }
}

} // namespace virel
