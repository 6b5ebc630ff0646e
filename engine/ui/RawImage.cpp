#include "engine/ui/RawImage.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RawImage);

void RawImage::SetTexture(std::string name) {
    if (name != _texture) {
        _texture = std::move(name);
        SetMaterialDirty();
    }
}

void RawImage::SetUvRect(const Rect& rect) {
    if (!(rect == _uvRect)) {
        _uvRect = rect;
        SetVerticesDirty();
    }
}

UiTexture RawImage::mainTexture() const {
    if (_texture.empty()) {
        return UiTexture{};
    }
    UiTexture texture;
    texture.kind = UiTexture::Kind::Named;
    texture.name = _texture;
    return texture;
}

void RawImage::OnPopulateMesh(VertexHelper& mesh) {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->rect();
    mesh.AddQuad(r.min(), r.max(), _uvRect.min(), _uvRect.max(), color());
}

void RawImage::Serialize(Archive& archive) {
    Graphic::Serialize(archive);
    archive.Field("texture", _texture);
    archive.Field("uvRect", _uvRect);
}

} // namespace engine::ui
