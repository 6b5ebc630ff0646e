#pragma once
// A whole texture (an image file or a render texture, by name) drawn over the
// rectangle, showing the part `uvRect` selects.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RawImage : public Graphic {
public:
    const std::string& texture() const { return _texture; }
    void SetTexture(std::string name);
    const Rect& uvRect() const { return _uvRect; }
    void SetUvRect(const Rect& rect);

    UiTexture mainTexture() const override;

    // Graphic's fields, "texture" (name), "uvRect" [x, y, w, h].
    void Serialize(Archive& archive) override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    std::string _texture;
    Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace engine::ui
