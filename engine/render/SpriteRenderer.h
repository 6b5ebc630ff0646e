#pragma once
// Draws a named sprite tinted by a colour, optionally mirrored.
#include <string>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    const std::string& sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    bool flipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    bool flipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }

    void Serialize(Archive& archive) override;

private:
    std::string _sprite;
    Color _color = Color::White();
    bool _flipX = false;
    bool _flipY = false;
};

} // namespace engine
