#pragma once
// An invisible touch blocker: it draws nothing but always catches the pointer
// over its rectangle (setting its raycast target is ignored).
#include "engine/ui/Graphic.h"

namespace virel {

class BlockRaycast : public engine::ui::Graphic {
public:
    bool raycastTarget() const override { return true; }
    void SetRaycastTarget(bool) override {}
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(engine::ui::VertexHelper&) override {}
};

} // namespace virel
