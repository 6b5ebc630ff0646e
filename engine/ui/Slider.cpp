#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPath.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Slider);

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    _handleRect = rect;
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetMinValue(float value) {
    _minValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::Clamp(float value) const {
    if (!std::isfinite(value)) {
        value = _minValue;
    }
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    float v = std::clamp(value, lo, hi);
    if (_wholeNumbers) {
        v = std::round(v);
    }
    return v;
}

float Slider::value() const { return _wholeNumbers ? std::round(_value) : _value; }

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const {
    if (_maxValue == _minValue) {
        return 0.0f;
    }
    return std::clamp((value() - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(_minValue + (_maxValue - _minValue) * std::clamp(value, 0.0f, 1.0f)); }

void Slider::Set(float value, bool notify) {
    const float clamped = Clamp(value);
    if (clamped == _value) {
        return;
    }
    _value = clamped;
    UpdateVisuals();
    if (notify) {
        _onValueChanged.Invoke(_value);
    }
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = _fillRect.get()) {
        glm::vec2 anchorMin(0.0f);
        glm::vec2 anchorMax(1.0f);
        if (reverse()) {
            anchorMin[a] = 1.0f - n;
        } else {
            anchorMax[a] = n;
        }
        fill->SetAnchorMin(anchorMin);
        fill->SetAnchorMax(anchorMax);
    }
    if (RectTransform* handle = _handleRect.get()) {
        glm::vec2 anchorMin(0.0f);
        glm::vec2 anchorMax(1.0f);
        anchorMin[a] = anchorMax[a] = reverse() ? 1.0f - n : n;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

RectTransform* Slider::TrackRect() const {
    if (RectTransform* handle = _handleRect.get()) {
        return handle->parentRect();
    }
    if (RectTransform* fill = _fillRect.get()) {
        return fill->parentRect();
    }
    return nullptr;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* camera) {
    RectTransform* track = TrackRect();
    if (track == nullptr) {
        return;
    }
    const Rect r = track->rect();
    if (r.size()[axis()] <= 0.0f) {
        return;
    }
    glm::vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*track, eventData.position, camera, &local)) {
        return;
    }
    local -= r.min();
    local -= _offset;
    float n = std::clamp(local[axis()] / r.size()[axis()], 0.0f, 1.0f);
    if (reverse()) {
        n = 1.0f - n;
    }
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    _offset = glm::vec2(0.0f);
    RectTransform* handle = _handleRect.get();
    const Camera* camera = eventData.pressEventCamera();
    if (handle != nullptr && RectTransform::RectangleContainsScreenPoint(*handle, eventData.position, camera)) {
        // Grabbing the handle keeps where it was grabbed.
        glm::vec2 local;
        if (RectTransform::ScreenPointToLocalPointInRectangle(*handle, eventData.position, camera, &local)) {
            _offset = local - handle->rect().center();
        }
        return;
    }
    UpdateDrag(eventData, camera);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const float step = _wholeNumbers ? 1.0f : (_maxValue - _minValue) * 0.1f;
    const bool horizontal = axis() == 0;
    float sign = 0.0f;
    switch (eventData.moveDir) {
    case MoveDirection::Left:
        sign = horizontal ? -1.0f : 0.0f;
        break;
    case MoveDirection::Right:
        sign = horizontal ? 1.0f : 0.0f;
        break;
    case MoveDirection::Up:
        sign = horizontal ? 0.0f : 1.0f;
        break;
    case MoveDirection::Down:
        sign = horizontal ? 0.0f : -1.0f;
        break;
    case MoveDirection::None:
        break;
    }
    if (sign == 0.0f) {
        Selectable::OnMove(eventData);
        return;
    }
    if (reverse()) {
        sign = -sign;
    }
    eventData.Use();
    SetValue(value() + sign * step);
}

void Slider::Awake() {
    Selectable::Awake();
    _fillRect = UiPath::ResolveRect(*this, _fillPath, "fillRect");
    _handleRect = UiPath::ResolveRect(*this, _handlePath, "handleRect");
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    _value = Clamp(_value);
    UpdateVisuals();
}

void Slider::Serialize(Archive& archive) {
    Selectable::Serialize(archive);
    archive.Field("fillRect", _fillPath);
    archive.Field("handleRect", _handlePath);
    int direction = static_cast<int>(_direction);
    archive.Field("direction", direction);
    archive.Field("minValue", _minValue);
    archive.Field("maxValue", _maxValue);
    archive.Field("wholeNumbers", _wholeNumbers);
    archive.Field("value", _value);
    if (archive.IsReading()) {
        if (direction < 0 || direction > 3) {
            Debug::LogError(archive.context() + ": slider direction " + std::to_string(direction) +
                            " is not 0..3; LeftToRight is used");
            direction = 0;
        }
        _direction = static_cast<Direction>(direction);
    }
}

} // namespace engine::ui
