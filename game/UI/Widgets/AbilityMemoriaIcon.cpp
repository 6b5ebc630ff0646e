#include "game/UI/Widgets/AbilityMemoriaIcon.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityMemoriaIcon);

AbilityMemoriaIcon* AbilityMemoriaIcon::ForAbilities(engine::ui::Image* image) {
    auto* icon = image->gameObject()->AddComponent<AbilityMemoriaIcon>();
    icon->SetImage(image);
    icon->SetIconLookup(AbilityIconLookup::Load("ui/AbilityIconLookup"));
    return icon;
}

AbilityMemoriaIcon* AbilityMemoriaIcon::ForAbilities(engine::ui::RectTransform* rect) {
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    return ForAbilities(image);
}

void AbilityMemoriaIcon::Serialize(engine::Archive& archive) {
    archive.Field("_image", _imagePath);
    if (archive.IsReading() && archive.input() != nullptr) {
        const engine::Json& fields = *archive.input();
        if (fields.contains("_iconLookup") && fields["_iconLookup"].is_string()) {
            _iconLookup = AbilityIconLookup::Load(fields["_iconLookup"].get<std::string>());
        }
        if (fields.contains("_memoriaIconLookup") && fields["_memoriaIconLookup"].is_string()) {
            _memoriaIconLookup = MemoriaIconLookup::Load(fields["_memoriaIconLookup"].get<std::string>());
        }
    }
}

void AbilityMemoriaIcon::Awake() {
    if (_image) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _imagePath);
    engine::ui::Image* image = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
    if (image == nullptr) {
        VirelLog::Error(gameObject()->name() + ": AbilityMemoriaIcon has no image at '" + _imagePath + "'");
    }
    _image = engine::Ref<engine::ui::Image>(image);
}

void AbilityMemoriaIcon::SetImage(engine::ui::Image* image) { _image = engine::Ref<engine::ui::Image>(image); }

void AbilityMemoriaIcon::SetAbility(AbilityTypes ability) { Show(_iconLookup.GetIcon(ability)); }

void AbilityMemoriaIcon::SetMemoria(MemoriaTypes memoria) { Show(_memoriaIconLookup.GetIcon(memoria)); }

void AbilityMemoriaIcon::Show(const std::string& icon) {
    engine::ui::Image* image = _image.get();
    if (image == nullptr) {
        return;
    }
    if (icon.empty()) {
        image->SetSprite(engine::ui::SpriteRef());
    } else {
        image->SetSprite(icon);
    }
}

} // namespace virel
