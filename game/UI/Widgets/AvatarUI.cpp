#include "game/UI/Widgets/AvatarUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AvatarUI);

void AvatarUI::Awake() {
    engine::ui::Image* image = gameObject()->GetComponent<engine::ui::Image>();
    if (image == nullptr) {
        VirelLog::Error(gameObject()->name() + ": AvatarUI needs an image on its object");
    }
    _img = engine::Ref<engine::ui::Image>(image);
}

void AvatarUI::SetImage(engine::ui::SpriteRef newSprite) {
    if (engine::ui::Image* image = _img.get()) {
        image->SetSprite(std::move(newSprite));
    }
}

void AvatarUI::SetAlpha(float alpha) {
    if (engine::ui::Image* image = _img.get()) {
        image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, alpha));
    }
}

} // namespace virel
