#pragma once
// Base of the controls a player presses or selects. A selectable is in one of
// five states, chosen in this order: Disabled (not interactable, or a canvas
// group above forbids it), Pressed (the pointer is down on it), Selected (the
// event system's selection), Highlighted (the pointer is over it), Normal. Each
// change shows on its target graphic: a colour tint (cross-faded on unscaled
// time) or a sprite swap.
//
// Navigation picks the next control for the arrow keys: Automatic and the
// one-axis modes take the nearest interactable selectable in the direction
// (scored by distance along it over squared distance), Explicit the ones set.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Graphic;
class Image;
class RectTransform;
class Selectable;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    const Color& ForState(SelectionState state) const;
};

struct SpriteState {
    SpriteRef highlightedSprite;
    SpriteRef pressedSprite;
    SpriteRef selectedSprite;
    SpriteRef disabledSprite;
};

struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    // With a one-axis mode: past the last control, go round to the first.
    bool wrapAround = false;
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };

    ~Selectable() override;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable and allowed by the canvas groups above.
    bool IsInteractable() const;
    Transition transition() const { return _transition; }
    void SetTransition(Transition transition);
    Graphic* targetGraphic() const { return _targetGraphic.get(); }
    void SetTargetGraphic(Graphic* graphic);
    // The target graphic when it is an image.
    Image* image() const;
    RectTransform* rectTransform() const;
    const ColorBlock& colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    const SpriteState& spriteState() const { return _spriteState; }
    void SetSpriteState(const SpriteState& state);
    const Navigation& navigation() const { return _navigation; }
    void SetNavigation(const Navigation& navigation) { _navigation = navigation; }

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return _pointerInside; }
    bool isPointerDown() const { return _pointerDown; }
    bool hasSelection() const { return _hasSelection; }

    // The control the arrow keys lead to, or null.
    Selectable* FindSelectable(glm::vec3 worldDirection) const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // Makes this the event system's selection.
    virtual void Select();

    // The selectables that are active and enabled, in enable order.
    static const std::vector<Selectable*>& allSelectables();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& eventData) override;
    // A canvas group above changed its interactivity.
    void OnCanvasGroupChanged();

    // "interactable", "transition" (0..2), "targetGraphic" (path; empty: the graphic on this object),
    // "colors" {"normalColor", "highlightedColor", "pressedColor", "selectedColor", "disabledColor",
    // "colorMultiplier", "fadeDuration"}, "spriteState" {"highlightedSprite", ...: sprite names},
    // "navigation" {"mode" (0..4), "wrapAround", "selectOnUp", "selectOnDown", "selectOnLeft", "selectOnRight": paths}.
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shows the state on the target graphic; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState();
    void InstantClearState();

private:
    void ResolvePaths();
    void RefreshGroupsAllow();

    bool _interactable = true;
    bool _groupsAllow = true;
    Transition _transition = Transition::ColorTint;
    Ref<Graphic> _targetGraphic;
    ColorBlock _colors;
    SpriteState _spriteState;
    SpriteRef _normalSprite;
    bool _normalSpriteKnown = false;
    Navigation _navigation;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
    // Paths read from designer data, resolved when the object wakes.
    std::string _targetGraphicPath;
    std::string _navigationPaths[4];
};

} // namespace engine::ui
