#pragma once
// A scroll view: its content rectangle moves inside the viewport as the
// pointer drags it or the wheel turns. When released it glides on (inertia,
// slowing by `decelerationRate` per second); past an edge it either stops
// (Clamped), stretches against a growing resistance and springs back within
// about `elasticity` seconds (Elastic), or goes anywhere (Unrestricted). Time is
// unscaled, so lists scroll while the game is paused. Normalised positions run
// 0..1: 0 is the left or bottom end, 1 the right or top end.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content() const { return _content.get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The viewport, or this object's rectangle when none is set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    bool horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    MovementType movementType() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }
    float elasticity() const { return _elasticity; }
    void SetElasticity(float value) { _elasticity = value; }
    bool inertia() const { return _inertia; }
    void SetInertia(bool value) { _inertia = value; }
    float decelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float value) { _decelerationRate = value; }
    // Canvas units per wheel notch.
    float scrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float value) { _scrollSensitivity = value; }
    glm::vec2 velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    bool dragging() const { return _dragging; }

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { _velocity = glm::vec2(0.0f); }

    // Raised with the normalised position whenever the content moved or the bounds changed.
    Event<glm::vec2>& onValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // "content", "viewport" (paths), "horizontal", "vertical", "movementType" (0..2), "elasticity", "inertia",
    // "decelerationRate", "scrollSensitivity".
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    void UpdateBounds();
    Bounds ContentBoundsInView() const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedOnAxis(int axis) const;
    static float RubberDelta(float overStretching, float viewSize);
    void UpdatePrevData();

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 20.0f;
    glm::vec2 _velocity{0.0f};
    bool _dragging = false;
    bool _scrolling = false;
    glm::vec2 _pointerStartLocalCursor{0.0f};
    glm::vec2 _contentStartPosition{0.0f};
    Bounds _viewBounds;
    Bounds _contentBounds;
    Bounds _prevViewBounds;
    Bounds _prevContentBounds;
    glm::vec2 _prevPosition{0.0f};
    bool _hasPrev = false;
    Event<glm::vec2> _onValueChanged;
    std::string _contentPath;
    std::string _viewportPath;
};

} // namespace engine::ui
