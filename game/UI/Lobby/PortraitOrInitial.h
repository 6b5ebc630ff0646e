#pragma once
// A character's picture where one is drawn, and otherwise the first letter of
// its name on a disc, as the character profile shows it: a missing portrait
// never leaves a blank square.
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Image;
}

namespace virel {

class VirelText;

class PortraitOrInitial {
public:
    // The label for the letter, filling `image`'s rectangle.
    static VirelText* MakeInitialLabel(engine::ui::Image* image, float fontSize);
    // `sprite` when the sheets have it, else the disc with the first character of `name` (whole, in UTF-8).
    static void Show(engine::ui::Image* image, VirelText* initial, const std::string& sprite, const std::string& name);
    static std::string FirstCharacter(const std::string& text);
};

} // namespace virel
