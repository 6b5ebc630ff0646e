#pragma once
// A text drawn in its rectangle through the text library: shaped, wrapped,
// aligned and sized as its settings say, with rich-text tags. Glyph quads go
// into the canvas batch by atlas page (one run per page), inline sprites
// (<sprite name="x">) by their sheet: a name with no sheet is looked up in
// `spriteSheet`. Its preferred width is the unwrapped line, its preferred
// height that of the text wrapped at the rectangle's current width.
#include <string>

#include "engine/text/TextLayout.h"
#include "engine/text/TextSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& text() const { return _text; }
    // Virtual so that a text component of the game can shape every assignment.
    virtual void SetText(std::string text);
    // The settings, with the graphic's current colour: a caller that changes one setting and hands
    // them back keeps the colour the text has now.
    TextSettings settings() const { return CurrentSettings(); }
    void SetSettings(const TextSettings& settings);
    void SetFontSize(float size);
    void SetAlignment(TextAlignment alignment);
    const std::string& spriteSheet() const { return _spriteSheet; }
    void SetSpriteSheet(std::string sheet);

    // The layout of the last build (lines, the size chosen by auto-size, truncation).
    const TextLayoutResult& layoutResult();

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;

    // Graphic's fields, "text", "font", "fontSize", "bold", "alignment" (0..2), "verticalAlignment" (0..2),
    // "wrap", "autoSize", "minSize", "maxSize", "overflow" (0..2), "lineSpacing", "richText",
    // "direction" (0..2), "spriteSheet".
    void Serialize(Archive& archive) override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    TextSettings CurrentSettings() const;

    std::string _text;
    TextSettings _settings;
    std::string _spriteSheet = "Interface";
    TextLayoutResult _layout;
    unsigned _layoutVersion = 0;
    glm::vec2 _layoutBox{-1.0f};
};

} // namespace engine::ui
