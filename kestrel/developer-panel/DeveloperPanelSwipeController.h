#pragma once
// The two-finger edge swipe that drags the developer panel in from the left edge and out
// again. Positions are in viewport units (0..1).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "kestrel/developer-panel/DeveloperPanelSettings.h"

namespace kestrel {

struct TrackedTouch {
    int fingerId = 0;
    glm::vec2 viewportStartPos{0.0f};
    glm::vec2 viewportCurrentPos{0.0f};
};

class DeveloperPanelSwipeController : public engine::Component {
public:
    enum class DevPanelInputState : int { PanelHidden = 0, PanelDragging = 1, PanelShowing = 2 };
    enum class TouchPhase : int { Began, Moved, Stationary, Ended, Canceled };

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // One touch of this frame; Update feeds the device's touches through it.
    void HandleTouch(int fingerId, TouchPhase phase, const glm::vec2& viewportPosition);
    // After the frame's touches: the state's step and the slide after a release.
    void Step(float deltaTime);
    void Toggle();
    void ClearTouches();

    DevPanelInputState state() const { return _state; }
    float progress() const { return _progress; }
    float currentScaler() const { return _currentScaler; }
    float targetScaler() const { return _targetScaler; }
    bool transitioning() const { return _endTransition; }
    const std::vector<TrackedTouch>& trackedTouches() const { return _touches; }

private:
    void InputEnded();
    void OpenPanel();
    void ClosePanel();

    DevPanelInputState _state = DevPanelInputState::PanelHidden;
    int _fingerCount = 2;
    float _progress = 1.0f;
    std::vector<TrackedTouch> _touches = std::vector<TrackedTouch>();
    float _targetScaler = 0.0f;
    float _currentScaler = 0.0f;
    bool _endTransition = false;
    DeveloperPanelSettings _settings;
    int _frameTouches = 0;
};

} // namespace kestrel
