/*
 * Puts one of two serialized pictures on a sprite renderer, or hides it. Both setters go through
 * Show, and each write first calls Resolve, which looks the renderer up on first use and keeps it
 * in a Ref, so a request that comes before Awake still works.
 */
#include "game/Controllers/HitCatchMarkerHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(HitCatchMarkerHandler);

void HitCatchMarkerHandler::Serialize(engine::Archive& archive) {
    archive.Field("_hitSprite", _hitSprite);
    archive.Field("_catchSprite", _catchSprite);
    archive.Field("_spriteRenderer", _spriteRendererPath);
}

void HitCatchMarkerHandler::Awake() {
    if (Resolve() == nullptr) {
        VirelLog::Error("HitCatchMarkerHandler on " + gameObject()->name() + " has no sprite renderer");
        return;
    }
    RemoveAllSprites();
}

// A marker made under an inactive head has not woken yet when it is first asked to show.
engine::SpriteRenderer* HitCatchMarkerHandler::Resolve() {
    // A failed lookup is not remembered: while the Ref is empty, each call searches again.
    if (!_spriteRenderer) {
        engine::Transform* holder = _spriteRendererPath.empty() ? transform() : transform()->Find(_spriteRendererPath);
        if (holder != nullptr) {
            _spriteRenderer = holder->gameObject()->GetComponent<engine::SpriteRenderer>();
        }
    }
    return _spriteRenderer.get();
}

void HitCatchMarkerHandler::SetHitSprite() { Show(_hitSprite); }

void HitCatchMarkerHandler::SetCatchSprite() { Show(_catchSprite); }

void HitCatchMarkerHandler::RemoveAllSprites() {
    if (engine::SpriteRenderer* renderer = Resolve()) {
        renderer->SetSprite(std::string());
        renderer->SetEnabled(false);
    }
}

// Reads only the kept reference, so it reports empty until some other call has resolved the
// renderer.
std::string HitCatchMarkerHandler::ShownSprite() const {
    engine::SpriteRenderer* renderer = _spriteRenderer.get();
    return renderer != nullptr && renderer->enabled() ? renderer->sprite() : std::string();
}

void HitCatchMarkerHandler::Show(const std::string& sprite) {
    if (engine::SpriteRenderer* renderer = Resolve()) {
        renderer->SetSprite(sprite);
        // An empty picture name switches the renderer off, which leaves the same state as
        // RemoveAllSprites.
        renderer->SetEnabled(!sprite.empty());
    }
}

} // namespace virel
