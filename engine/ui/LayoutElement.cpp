#include "engine/ui/LayoutElement.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(LayoutElement);

void LayoutElement::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(gameObject()->GetComponent<RectTransform>()); }

void LayoutElement::SetIgnoreLayout(bool value) {
    _ignoreLayout = value;
    SetDirty();
}
void LayoutElement::SetMinWidth(float value) {
    _minWidth = value;
    SetDirty();
}
void LayoutElement::SetMinHeight(float value) {
    _minHeight = value;
    SetDirty();
}
void LayoutElement::SetPreferredWidth(float value) {
    _preferredWidth = value;
    SetDirty();
}
void LayoutElement::SetPreferredHeight(float value) {
    _preferredHeight = value;
    SetDirty();
}
void LayoutElement::SetFlexibleWidth(float value) {
    _flexibleWidth = value;
    SetDirty();
}
void LayoutElement::SetFlexibleHeight(float value) {
    _flexibleHeight = value;
    SetDirty();
}

void LayoutElement::Serialize(Archive& archive) {
    archive.Field("ignoreLayout", _ignoreLayout);
    archive.Field("minWidth", _minWidth);
    archive.Field("minHeight", _minHeight);
    archive.Field("preferredWidth", _preferredWidth);
    archive.Field("preferredHeight", _preferredHeight);
    archive.Field("flexibleWidth", _flexibleWidth);
    archive.Field("flexibleHeight", _flexibleHeight);
    archive.Field("layoutPriority", _layoutPriority);
}

void LayoutElement::OnEnable() { SetDirty(); }

void LayoutElement::OnDisable() { SetDirty(); }

} // namespace engine::ui
