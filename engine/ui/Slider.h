#pragma once
// A value between `minValue` and `maxValue` (whole numbers when asked), shown
// by a fill rectangle stretched from the start edge and a handle placed along
// the track. Pressing on the track jumps the value there; dragging follows the
// pointer, keeping the grip's offset on the handle; the arrow keys along its
// direction step it by a tenth of the range (or by 1 for whole numbers).
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    RectTransform* fillRect() const { return _fillRect.get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return _handleRect.get(); }
    void SetHandleRect(RectTransform* rect);
    Direction direction() const { return _direction; }
    void SetDirection(Direction direction);
    float minValue() const { return _minValue; }
    void SetMinValue(float value);
    float maxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);
    float value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    Event<float>& onValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    // Selectable's fields, "fillRect", "handleRect" (paths), "direction" (0..3), "minValue", "maxValue",
    // "wholeNumbers", "value".
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;

private:
    int axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    // The rectangle the pointer is measured against: the handle's parent, else the fill's.
    RectTransform* TrackRect() const;
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);

    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    Direction _direction = Direction::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    glm::vec2 _offset{0.0f};
    Event<float> _onValueChanged;
    std::string _fillPath;
    std::string _handlePath;
};

} // namespace engine::ui
