#pragma once
// A switch: a click (or submit) flips `isOn`, shows or hides its check graphic
// (faded when `toggleTransition` is Fade) and raises onValueChanged. In a group
// that forbids switching off, the toggle that is on stays on when clicked.
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };

    ~Toggle() override;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Graphic* graphic() const { return _graphic.get(); }
    void SetGraphic(Graphic* graphic);
    ToggleGroup* group() const { return _group.get(); }
    void SetGroup(ToggleGroup* group);
    ToggleTransition toggleTransition() const { return _toggleTransition; }
    void SetToggleTransition(ToggleTransition transition) { _toggleTransition = transition; }

    Event<bool>& onValueChanged() { return _onValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    // Selectable's fields, "isOn", "graphic" (path), "group" (path to a ToggleGroup), "toggleTransition" (0..1).
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool _isOn = false;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
    ToggleTransition _toggleTransition = ToggleTransition::Fade;
    Event<bool> _onValueChanged;
    std::string _graphicPath;
    std::string _groupPath;
};

} // namespace engine::ui
