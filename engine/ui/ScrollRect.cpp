#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPath.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(ScrollRect);

namespace {

// A critically damped spring towards `target` (the usual game-maths smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / std::max(deltaTime, 1e-6f);
    }
    return output;
}

} // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* view = _viewport.get()) {
        return view;
    }
    return gameObject()->GetComponent<RectTransform>();
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

ScrollRect::Bounds ScrollRect::ContentBoundsInView() const {
    Bounds bounds;
    const RectTransform* view = viewport();
    const RectTransform* content = _content.get();
    if (view == nullptr || content == nullptr) {
        return bounds;
    }
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    view->SyncTransform();
    for (const glm::vec3& corner : content->GetWorldCorners()) {
        const glm::vec2 local(view->transform()->InverseTransformPoint(corner));
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    bounds.min = lo;
    bounds.max = hi;
    return bounds;
}

void ScrollRect::UpdateBounds() {
    const RectTransform* view = viewport();
    if (view == nullptr) {
        return;
    }
    const Rect r = view->rect();
    _viewBounds = Bounds{r.min(), r.max()};
    _contentBounds = ContentBoundsInView();
    if (_content) {
        // Content smaller than the view counts as the view's size, placed by the content's pivot.
        glm::vec2 size = _contentBounds.size();
        glm::vec2 centre = (_contentBounds.min + _contentBounds.max) * 0.5f;
        const glm::vec2 pivot = _content->pivot();
        const glm::vec2 excess = _viewBounds.size() - size;
        for (int axis = 0; axis < 2; ++axis) {
            if (excess[axis] > 0.0f) {
                centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
                size[axis] = _viewBounds.size()[axis];
            }
        }
        _contentBounds = Bounds{centre - size * 0.5f, centre + size * 0.5f};
    }
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (_movementType == MovementType::Unrestricted) {
        return offset;
    }
    glm::vec2 lo = _contentBounds.min;
    glm::vec2 hi = _contentBounds.max;
    if (_horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        const float maxOffset = _viewBounds.max.x - hi.x;
        const float minOffset = _viewBounds.min.x - lo.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (_vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        const float maxOffset = _viewBounds.max.y - hi.y;
        const float minOffset = _viewBounds.min.y - lo.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* content = _content.get();
    if (content == nullptr) {
        return;
    }
    if (!_horizontal) {
        position.x = content->anchoredPosition().x;
    }
    if (!_vertical) {
        position.y = content->anchoredPosition().y;
    }
    if (position != content->anchoredPosition()) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    const float contentSize = _contentBounds.size()[axis];
    const float viewSize = _viewBounds.size()[axis];
    if (contentSize <= viewSize) {
        return _viewBounds.min[axis] > _contentBounds.min[axis] ? 1.0f : 0.0f;
    }
    return (_viewBounds.min[axis] - _contentBounds.min[axis]) / (contentSize - viewSize);
}

glm::vec2 ScrollRect::normalizedPosition() const { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOnAxis(1); }

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = _content.get();
    if (content == nullptr || !std::isfinite(value)) {
        return;
    }
    // The content's size may wait on a layout.
    LayoutRebuilder::RebuildMarked();
    UpdateBounds();
    const float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
    const float wantedMin = _viewBounds.min[axis] - value * hidden;
    const float move = wantedMin - _contentBounds.min[axis];
    if (std::abs(move) > 0.01f) {
        glm::vec2 position = content->anchoredPosition();
        position[axis] += move;
        content->SetAnchoredPosition(position);
        _velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        _velocity = glm::vec2(0.0f);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = viewport();
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || view == nullptr || !_content) {
        return;
    }
    UpdateBounds();
    _pointerStartLocalCursor = glm::vec2(0.0f);
    RectTransform::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera(),
                                                      &_pointerStartLocalCursor);
    _contentStartPosition = _content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = viewport();
    if (!_dragging || eventData.button != PointerButton::Left || !isActiveAndEnabled() || view == nullptr || !_content) {
        return;
    }
    glm::vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera(), &local)) {
        return;
    }
    UpdateBounds();
    glm::vec2 position = _contentStartPosition + (local - _pointerStartLocalCursor);
    const glm::vec2 offset = CalculateOffset(position - _content->anchoredPosition());
    position += offset;
    if (_movementType == MovementType::Elastic) {
        // Past the edge the content gives less and less.
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f) {
                position[axis] -= RubberDelta(offset[axis], _viewBounds.size()[axis]);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        _dragging = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !_content) {
        return;
    }
    UpdateBounds();
    glm::vec2 delta = eventData.scrollDelta;
    // Turning the wheel down shows what is further down: the content moves up.
    delta.y *= -1.0f;
    if (_vertical && !_horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0.0f;
    }
    if (_horizontal && !_vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0.0f;
    }
    if (eventData.IsScrolling()) {
        _scrolling = true;
    }
    glm::vec2 position = _content->anchoredPosition() + delta * _scrollSensitivity;
    if (_movementType == MovementType::Clamped) {
        position += CalculateOffset(position - _content->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.get();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (dt > 0.0f && !_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                const float smoothTime = _scrolling ? _elasticity * 3.0f : _elasticity;
                position[axis] = SmoothDamp(content->anchoredPosition()[axis], content->anchoredPosition()[axis] + offset[axis],
                                            speed, smoothTime, dt);
                if (std::abs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                _velocity[axis] = speed;
            } else if (_inertia) {
                _velocity[axis] *= std::pow(std::clamp(_decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(_velocity[axis]) < 1.0f) {
                    _velocity[axis] = 0.0f;
                }
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        if (_movementType == MovementType::Clamped) {
            position += CalculateOffset(position - content->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia && dt > 0.0f) {
        const glm::vec2 newVelocity = (content->anchoredPosition() - _prevPosition) / dt;
        _velocity = glm::mix(_velocity, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    if (!_hasPrev || !(_viewBounds == _prevViewBounds) || !(_contentBounds == _prevContentBounds) ||
        content->anchoredPosition() != _prevPosition) {
        if (_hasPrev) {
            _onValueChanged.Invoke(normalizedPosition());
        }
        UpdatePrevData();
    }
    _scrolling = false;
}

void ScrollRect::UpdatePrevData() {
    _prevPosition = _content ? _content->anchoredPosition() : glm::vec2(0.0f);
    _prevViewBounds = _viewBounds;
    _prevContentBounds = _contentBounds;
    _hasPrev = true;
}

void ScrollRect::Awake() {
    if (gameObject()->GetComponent<RectTransform>() == nullptr) {
        gameObject()->AddComponent<RectTransform>();
    }
    // Paths come from designer data; a view built in code sets its rectangles before it wakes,
    // and an empty path must not take them away again.
    if (!_contentPath.empty()) {
        _content = UiPath::ResolveRect(*this, _contentPath, "content");
    }
    if (!_viewportPath.empty()) {
        _viewport = UiPath::ResolveRect(*this, _viewportPath, "viewport");
    }
}

void ScrollRect::OnEnable() { _hasPrev = false; }

void ScrollRect::OnDisable() {
    _dragging = false;
    _scrolling = false;
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::Serialize(Archive& archive) {
    archive.Field("content", _contentPath);
    archive.Field("viewport", _viewportPath);
    archive.Field("horizontal", _horizontal);
    archive.Field("vertical", _vertical);
    int movement = static_cast<int>(_movementType);
    archive.Field("movementType", movement);
    archive.Field("elasticity", _elasticity);
    archive.Field("inertia", _inertia);
    archive.Field("decelerationRate", _decelerationRate);
    archive.Field("scrollSensitivity", _scrollSensitivity);
    if (archive.IsReading()) {
        if (movement < 0 || movement > 2) {
            Debug::LogError(archive.context() + ": movementType " + std::to_string(movement) + " is not 0..2; Elastic is used");
            movement = 1;
        }
        _movementType = static_cast<MovementType>(movement);
        _elasticity = std::max(0.0f, _elasticity);
        _decelerationRate = std::clamp(_decelerationRate, 0.0f, 1.0f);
    }
}

} // namespace engine::ui
