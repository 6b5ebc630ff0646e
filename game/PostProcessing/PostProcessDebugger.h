#pragma once
// A developer overlay to switch the grading means at run time and flip the
// main camera's high-dynamic-range setting. Development builds only; no game
// code calls ToggleDebugger.
#include "engine/core/Component.h"

namespace virel {

class PostProcessDebugger : public engine::Component {
public:
    static constexpr const char* kObjectName = "PostProcessDebugger";

    // Makes the overlay's object (kept across scene loads), or removes it when it exists.
    // Does nothing outside development builds.
    static void ToggleDebugger();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Draw();
};

} // namespace virel
