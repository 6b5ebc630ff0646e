#pragma once
// A virtual pointer: clicks, drags and releases interface elements at a cursor
// moved by code (the keyboard cursor, the developer panel's gamepad cursor)
// instead of a real mouse or touch, and shows it as a round spot.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/PointerEventData.h"

namespace kestrel {

class DrawDebugCursor;

class UICursorSimulator : public engine::Component {
public:
    static constexpr float CLICK_TIME_THRESHOLD = 0.25f;
    static constexpr engine::Color CURSOR_COLOR_UP{1.0f, 1.0f, 0.0f, 100.0f / 255.0f};
    static constexpr engine::Color CURSOR_COLOR_DOWN{1.0f, 128.0f / 255.0f, 0.0f, 200.0f / 255.0f};
    static constexpr float CURSOR_SPEED = 0.025f;
    static constexpr float CURSOR_SIZE_UP = 0.04f;
    static constexpr float CURSOR_SIZE_DOWN = 0.03f;

    float CursorSpeed() const { return _cursorSpeed; }
    void SetCursorSpeed(float speed) { _cursorSpeed = speed; }
    glm::vec2 targetPosition() const { return _targetPosition; }
    engine::GameObject* heldElement() const { return _held.get(); }
    const engine::Color& cursorColor() const { return _cursorColor; }
    float cursorSize() const { return _cursorSize; }

    // Moves by direction x speed x the shorter screen side, kept on the screen; not scaled by frame time.
    void MoveTarget(glm::vec2 direction);
    void SimulateDown();
    void SimulateUp();
    void ResetCursorToCenter();

    void Start() override;
    void Update() override;

private:
    float _cursorSpeed = CURSOR_SPEED;
    engine::Color _cursorColor = CURSOR_COLOR_UP;
    float _cursorSize = CURSOR_SIZE_UP;
    float _screenSizeFactor = 0.0f;
    glm::vec2 _targetPosition{0.0f};
    engine::Ref<engine::GameObject> _held;
    double _clickTime = 0.0;
    engine::PointerEventData _pointer;
    std::vector<engine::RaycastResult> _results;
    engine::Ref<DrawDebugCursor> _drawDebugCursor;
};

} // namespace kestrel
