#include "kestrel/developer-panel/DeveloperPanelSwipeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/EnhancedTouchSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "kestrel/developer-panel/DebugConsole.h"
#include "kestrel/developer-panel/DeveloperPanel.h"

namespace kestrel {

namespace {

constexpr float kLeftEdge = 0.15f;
constexpr float kRightEdge = 0.9f;
constexpr float kStartDistance = 0.05f;
constexpr float kSnapDistance = 0.05f;

} // namespace

void DeveloperPanelSwipeController::Start() {
    _settings = DeveloperPanel::settings;
    _fingerCount = _settings.swipeFingerCount;
    DebugConsole::Instance().OnVisibilityChanged.Add(this, [this](bool visible) {
        if (!visible) {
            ClearTouches();
        }
    }, engine::ListenerLifetime::Persistent);
}

void DeveloperPanelSwipeController::OnDestroy() { DebugConsole::Instance().OnVisibilityChanged.RemoveAll(this); }

void DeveloperPanelSwipeController::Update() {
    if (!engine::EnhancedTouchSupport::enabled()) {
        engine::EnhancedTouchSupport::Enable();
    }
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    const float height = static_cast<float>(std::max(1, engine::Screen::height()));
    for (const engine::TouchState& touch : engine::EnhancedTouchSupport::activeTouches()) {
        const glm::vec2 viewport(touch.position.x / width, touch.position.y / height);
        switch (touch.phase) {
        case engine::TouchPhase::Began: HandleTouch(touch.touchId, TouchPhase::Began, viewport); break;
        case engine::TouchPhase::Moved: HandleTouch(touch.touchId, TouchPhase::Moved, viewport); break;
        case engine::TouchPhase::Stationary: HandleTouch(touch.touchId, TouchPhase::Stationary, viewport); break;
        case engine::TouchPhase::Ended: HandleTouch(touch.touchId, TouchPhase::Ended, viewport); break;
        case engine::TouchPhase::Canceled: HandleTouch(touch.touchId, TouchPhase::Canceled, viewport); break;
        case engine::TouchPhase::None: break;
        }
    }
    Step(engine::Time::deltaTime());
}

void DeveloperPanelSwipeController::HandleTouch(int fingerId, TouchPhase phase, const glm::vec2& viewportPosition) {
    auto tracked = [this, fingerId] {
        return std::find_if(_touches.begin(), _touches.end(), [fingerId](const TrackedTouch& t) { return t.fingerId == fingerId; });
    };
    switch (phase) {
    case TouchPhase::Began:
        if (engine::Camera::main() != nullptr) {
            _touches.push_back(TrackedTouch{fingerId, viewportPosition, viewportPosition});
            ++_frameTouches;
        }
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
        const auto before = _touches.size();
        std::erase_if(_touches, [fingerId](const TrackedTouch& t) { return t.fingerId == fingerId; });
        if (_touches.size() != before && _touches.empty()) {
            InputEnded();
        }
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (engine::Camera::main() != nullptr) {
            if (auto it = tracked(); it != _touches.end()) {
                it->viewportCurrentPos = viewportPosition;
            }
        }
        break;
    }
}

void DeveloperPanelSwipeController::Step(float deltaTime) {
    DeveloperPanel* panel = DeveloperPanel::Instance();
    const int fingers = static_cast<int>(_touches.size());
    switch (_state) {
    case DevPanelInputState::PanelHidden:
        if (fingers >= _fingerCount) {
            for (const TrackedTouch& touch : _touches) {
                if (touch.viewportStartPos.x <= kLeftEdge &&
                    std::abs(touch.viewportCurrentPos.x - touch.viewportStartPos.x) >= kStartDistance) {
                    _state = DevPanelInputState::PanelDragging;
                    if (panel != nullptr) {
                        panel->Open();
                    }
                    _currentScaler = touch.viewportCurrentPos.x;
                    if (panel != nullptr) {
                        panel->SetShownScalar(_currentScaler);
                    }
                    break;
                }
            }
        }
        break;
    case DevPanelInputState::PanelDragging:
        if (fingers >= 1) {
            _currentScaler = _touches.front().viewportCurrentPos.x;
            if (panel != nullptr) {
                panel->SetShownScalar(_currentScaler);
            }
            _progress = 1.0f - _currentScaler;
        }
        break;
    case DevPanelInputState::PanelShowing:
        if (fingers >= _fingerCount) {
            for (const TrackedTouch& touch : _touches) {
                if (touch.viewportStartPos.x >= kRightEdge &&
                    std::abs(touch.viewportCurrentPos.x - touch.viewportStartPos.x) >= kStartDistance) {
                    _state = DevPanelInputState::PanelDragging;
                    break;
                }
            }
        }
        break;
    }
    if (_endTransition && _touches.empty()) {
        _currentScaler += (_targetScaler - _currentScaler) * std::clamp(deltaTime * _settings.swipeTransitionSpeed, 0.0f, 1.0f);
        if (std::abs(_targetScaler - _currentScaler) <= kSnapDistance) {
            _currentScaler = _targetScaler;
            _endTransition = false;
        }
        if (panel != nullptr) {
            panel->SetShownScalar(_currentScaler);
        }
    }
}

void DeveloperPanelSwipeController::InputEnded() {
    if (_state != DevPanelInputState::PanelDragging || _endTransition) {
        return;
    }
    if (_progress < 0.0f) {
        _progress = 0.0f;
        OpenPanel();
    } else if (_progress > 1.0f) {
        _progress = 1.0f;
        ClosePanel();
    } else if (_progress > 0.5f) {
        ClosePanel();
    } else {
        OpenPanel();
    }
}

void DeveloperPanelSwipeController::OpenPanel() {
    _endTransition = true;
    if (DeveloperPanel* panel = DeveloperPanel::Instance()) {
        panel->Open();
    }
    _state = DevPanelInputState::PanelShowing;
    _targetScaler = 1.0f;
}

void DeveloperPanelSwipeController::ClosePanel() {
    _endTransition = true;
    _targetScaler = 0.0f;
    _state = DevPanelInputState::PanelHidden;
    if (DeveloperPanel* panel = DeveloperPanel::Instance()) {
        panel->Close();
    }
}

void DeveloperPanelSwipeController::Toggle() {
    if (_state == DevPanelInputState::PanelHidden) {
        _currentScaler = 0.0f;
        _progress = 0.0f;
    } else if (_state == DevPanelInputState::PanelShowing) {
        _currentScaler = 1.0f;
        _progress = 1.0f;
    } else {
        return;
    }
    _endTransition = false;
    _state = DevPanelInputState::PanelDragging;
    InputEnded();
}

void DeveloperPanelSwipeController::ClearTouches() {
    _touches.clear();
    _state = DevPanelInputState::PanelHidden;
    _targetScaler = 0.0f;
    _currentScaler = 0.0f;
}

} // namespace kestrel
