#include "engine/input/EnhancedTouchSupport.h"

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"

namespace engine {

bool EnhancedTouchSupport::enabled() {
    InputSystem* system = InputSystem::Instance();
    return system != nullptr && system->enhancedTouchEnabled();
}

void EnhancedTouchSupport::Enable() {
    if (InputSystem* system = InputSystem::Instance()) {
        system->SetEnhancedTouchEnabled(true);
    }
}

void EnhancedTouchSupport::Disable() {
    if (InputSystem* system = InputSystem::Instance()) {
        system->SetEnhancedTouchEnabled(false);
    }
}

std::vector<TouchState> EnhancedTouchSupport::activeTouches() {
    std::vector<TouchState> touches;
    InputSystem* system = InputSystem::Instance();
    if (system == nullptr || !system->enhancedTouchEnabled()) {
        Debug::LogError("EnhancedTouchSupport: touches read while multi-touch tracking is off; enable it first");
        return touches;
    }
    for (InputDevice* device : system->devices()) {
        auto* screen = dynamic_cast<Touchscreen*>(device);
        if (screen == nullptr || !screen->enabled()) {
            continue;
        }
        for (const InputControl* touch : screen->touches()) {
            const TouchState state = Touchscreen::ReadTouch(touch);
            if (state.isInProgress() || state.phase == TouchPhase::Ended || state.phase == TouchPhase::Canceled) {
                touches.push_back(state);
            }
        }
    }
    return touches;
}

} // namespace engine
