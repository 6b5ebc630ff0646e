#pragma once
// A scroll view that scrolls itself from top to bottom (the end credits): a
// fixed step per frame, so the whole text takes `_totalScrollDuration` seconds
// at the application's target frame rate. A drag pauses it until
// `_afterTouchDelay` seconds after the drag ends; in gamepad mode the right
// stick scrolls it by hand.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine::ui {
class ScrollRect;
}

namespace virel {

class AutoScrollText : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    // Used when the application has no target frame rate (0 or less).
    static constexpr int kFallbackFrameRate = 60;

    engine::Event<> OnAutoScrollReachedEnd;

    void StartAutoScroll();
    float autoScrollSpeed() const { return _autoScrollSpeed; }
    bool isBeingDragged() const { return _isBeingDragged; }

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // "_initialDelay", "_totalScrollDuration", "_afterTouchDelay", "_gamepadScrollSpeed".
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Update() override;

    void SetDurations(float initialDelay, float totalScrollDuration, float afterTouchDelay);

private:
    engine::Routine Scroll();
    void EndDrag();
    float position() const;
    void SetPosition(float value);

    float _initialDelay = 2.0f;
    float _totalScrollDuration = 50.0f;
    float _afterTouchDelay = 3.0f;
    float _gamepadScrollSpeed = 0.001f;
    engine::Ref<engine::ui::ScrollRect> _scrollRect;
    bool _isBeingDragged = false;
    float _autoScrollStartTime = 0.0f;
    bool _gamepadMovementActive = false;
    float _autoScrollSpeed = 0.01f;
    engine::Coroutine _routine;
};

} // namespace virel
