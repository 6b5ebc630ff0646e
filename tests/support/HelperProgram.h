#pragma once
// What the child programs of the suites share: stepping the engine until something holds, and
// where a world point or an interface element stands on the screen.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace vtest::helper {

// Fixed 60 Hz frames until done() holds; false when it still does not after maxFrames.
template <class Done>
bool RunUntil(engine::Engine& engine, Done done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        engine.RunFrames(1, 1.0f / 60.0f);
    }
    return done();
}

inline glm::vec2 ScreenOf(const glm::vec3& world) {
    const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
    return glm::vec2(screen.x, screen.y);
}

inline glm::vec2 CentreOf(engine::Component* element) {
    const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

} // namespace vtest::helper
