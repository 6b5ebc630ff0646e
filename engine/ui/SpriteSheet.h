#pragma once
// Sprite sheets: a PNG and a JSON beside it in data/ui/sprites, read on first
// use. "<sheet>/<sprite>" names a sprite; the sheet name may hold folders.
//
//   data/ui/sprites/Interface.json
//   { "texture": "Interface.png", "pixelsPerUnit": 100,
//     "sprites": { "Button": { "rect": [x, y, w, h], "border": [l, b, r, t] }, ... } }
//
// Rectangles are pixels from the picture's top-left corner, as image editors and
// the sheet script give them; borders are pixels from each edge. The PNG's size
// is read from its header, so sheets load headless. A sheet that is missing or
// malformed, or a sprite it lacks, is one logged error and reads as null.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class SpriteSheet {
public:
    // Null (logged once per name) when the sheet or the sprite does not exist.
    static SpriteRef Find(std::string_view spriteName);
    // A sheet from a description, for sheets made in code and tests; `folder` is where its texture lies.
    static bool Register(const std::string& sheetName, const Json& description, const std::string& folder);
    static void ClearCache();

    // The sprite names of a loaded sheet, sorted.
    static std::vector<std::string> SpriteNames(std::string_view sheetName);
};

} // namespace engine::ui
