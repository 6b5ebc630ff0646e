#pragma once
// The marker over one pawn's head while a throw is aimed: the hit picture when
// the predicted ball strikes the pawn, the catch picture when it will catch it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace virel {

class HitCatchMarkerHandler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    void SetHitSprite();
    void SetCatchSprite();
    void RemoveAllSprites();

    // The picture shown now; empty when nothing is.
    std::string ShownSprite() const;
    engine::SpriteRenderer* SpriteRenderer() const { return _spriteRenderer.get(); }

private:
    void Show(const std::string& sprite);
    engine::SpriteRenderer* Resolve();

    std::string _hitSprite;
    std::string _catchSprite;
    // Child holding the renderer, relative to this object; empty: this object.
    std::string _spriteRendererPath;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
};

} // namespace virel
