#pragma once
// The first scene's hand-over to the sign-in splash, and the step from the
// splash to the lobby once the save record is ready.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace virel {

class ApplicationStartHandler : public engine::Component {
public:
    static constexpr const char* kSplashScene = "QuorviaLogin";

    void Start() override;

    // Loads the lobby scene alone, asynchronously, once the save record is ready.
    static void VirelStartSequence();

private:
    engine::Routine StartRoutine();
};

} // namespace virel
