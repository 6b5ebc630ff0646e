#pragma once
// A push button: a click (or submit while selected) on an interactable button
// raises onClick. Submitting shows the pressed state for one fade duration.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<>& onClick() { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    // Raises onClick when active and interactable.
    virtual void Press();

private:
    Routine FinishSubmit();

    Event<> _onClick;
};

} // namespace engine::ui
