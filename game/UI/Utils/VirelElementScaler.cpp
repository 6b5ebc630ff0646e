#include "game/UI/Utils/VirelElementScaler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Utils/VirelCanvasScaler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(VirelElementScaler);

void VirelElementScaler::UpdateScale() {
    const float factor = VirelCanvasScaler::GetUIScale();
    const float scale = _invert ? _baseScale / factor : _baseScale * factor;
    transform()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

void VirelElementScaler::OnEnable() {
    UpdateScale();
    if (_listener == 0) {
        engine::Ref<VirelElementScaler> self(this);
        _listener = SettingsPref::UIScaleChanged.Add([self] {
            if (VirelElementScaler* scaler = self.get()) {
                scaler->UpdateScale();
            }
        });
    }
}

void VirelElementScaler::OnDisable() {
    if (_listener != 0) {
        SettingsPref::UIScaleChanged.Remove(_listener);
        _listener = 0;
    }
}

void VirelElementScaler::Serialize(engine::Archive& archive) {
    archive.Field("_baseScale", _baseScale);
    archive.Field("_invert", _invert);
}

} // namespace virel
