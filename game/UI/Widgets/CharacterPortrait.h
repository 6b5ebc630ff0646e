#pragma once
// A character's picture on an image: the definition's portrait sprite, or, for a
// character drawn without one, a disc in the given colour with the first letter
// of its name. Made in code by the screens that show characters.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace engine {
class Transform;
namespace ui {
class Image;
}
}

namespace virel {

class CharacterDefAsset;
class VirelText;

class CharacterPortrait : public engine::Component {
public:
    // Which of the definition's pictures to show.
    enum class Kind { Avatar, AvatarSmall, Illustration };

    // An image of that size on the parent, with the letter above it.
    static CharacterPortrait* Make(const std::string& name, engine::Transform* parent, float size,
                                   const engine::Color& discColor);

    // The same on a screen's own image and letter: the sprite in white, or the disc colour and the letter.
    // True when the sprite was found.
    static bool Fill(engine::ui::Image* image, VirelText* initial, const std::string& sprite, const std::string& name,
                     const engine::Color& discColor);
    // The first character of `name`, whole in UTF-8 (a letter of several bytes is never cut).
    static std::string FirstLetter(const std::string& name);
    static const std::string& Picture(const CharacterDefAsset& definition, Kind kind);

    void Show(const CharacterDefAsset* definition, Kind kind = Kind::Avatar);
    void Show(const std::string& sprite, const std::string& name);
    // A tint over the picture (a knocked-out ally); white is none.
    void SetTint(const engine::Color& tint);

    engine::ui::Image* Image() const { return _image.get(); }
    VirelText* Initial() const { return _initial.get(); }
    bool HasPicture() const { return _hasPicture; }

private:
    void Apply();

    engine::Ref<engine::ui::Image> _image;
    engine::Ref<VirelText> _initial;
    engine::Color _discColor = engine::Color::White();
    engine::Color _tint = engine::Color::White();
    bool _hasPicture = false;
};

} // namespace virel
