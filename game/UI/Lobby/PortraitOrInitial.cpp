#include "game/UI/Lobby/PortraitOrInitial.h"

#include "engine/ui/Image.h"
#include "engine/ui/SpriteSheet.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"

namespace virel {

VirelText* PortraitOrInitial::MakeInitialLabel(engine::ui::Image* image, float fontSize) {
    return lobbyui::MakeLabel("Initial", image->transform(), fontSize);
}

void PortraitOrInitial::Show(engine::ui::Image* image, VirelText* initial, const std::string& sprite,
                             const std::string& name) {
    if (image == nullptr) {
        return;
    }
    const bool portrait = !sprite.empty() && engine::ui::SpriteSheet::Find(sprite) != nullptr;
    image->SetSprite(portrait ? sprite : std::string("Interface/Circle"));
    image->SetType(engine::ui::Image::Type::Simple);
    image->SetColor(portrait ? engine::Color::White() : lobbyui::kAccentColor);
    if (initial != nullptr) {
        initial->SetText(portrait ? std::string() : FirstCharacter(name));
    }
}

std::string PortraitOrInitial::FirstCharacter(const std::string& text) {
    size_t length = text.empty() ? 0 : 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return text.substr(0, length);
}

} // namespace virel
