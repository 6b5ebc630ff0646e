#pragma once
// Swallows drags: one that starts on it never reaches what is behind it (a scroll view).
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace virel {

class ConsumeUIDrag : public engine::Component,
                      public engine::IInitializePotentialDragHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    void OnInitializePotentialDrag(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override {}
};

} // namespace virel
