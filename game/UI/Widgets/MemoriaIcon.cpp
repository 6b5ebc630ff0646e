#include "game/UI/Widgets/MemoriaIcon.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MemoriaIcon);

void MemoriaIcon::Serialize(engine::Archive& archive) {
    archive.Field("_image", _imagePath);
    if (archive.IsReading() && archive.input() != nullptr && archive.input()->contains("_iconLookup")) {
        const engine::Json& field = (*archive.input())["_iconLookup"];
        if (field.is_string()) {
            _iconLookup = MemoriaIconLookup::Load(field.get<std::string>());
        }
    }
}

void MemoriaIcon::Awake() {
    engine::Transform* found = engine::UiPath::Resolve(transform(), _imagePath);
    engine::ui::Image* image = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
    if (image == nullptr) {
        VirelLog::Error(gameObject()->name() + ": MemoriaIcon has no image at '" + _imagePath + "'");
    }
    _image = engine::Ref<engine::ui::Image>(image);
}

void MemoriaIcon::SetMemoria(MemoriaTypes memoria) {
    engine::ui::Image* image = _image.get();
    if (image == nullptr) {
        return;
    }
    const std::string icon = _iconLookup.GetIcon(memoria);
    if (icon.empty()) {
        image->SetSprite(engine::ui::SpriteRef());
    } else {
        image->SetSprite(icon);
    }
}

} // namespace virel
