#include "engine/core/Time.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
Clock& C() { return Engine::Current().clock(); }
}

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
double Time::realtimeSinceStartup() { return C().realtime; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
int Time::frameCount() { return C().frameCount; }
float Time::timeScale() { return C().timeScale; }

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) {
        Debug::LogError("Time scale must be 0 or more");
        return;
    }
    C().timeScale = scale;
}

float Time::fixedDeltaTime() { return C().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds >= 0.0f)) {
        Debug::LogError("Fixed delta time must be 0 or more");
        return;
    }
    C().fixedDeltaTime = seconds;
}

float Time::maximumDeltaTime() { return C().maximumDeltaTime; }

void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0.0f) {
        C().maximumDeltaTime = seconds;
    }
}

bool Time::inFixedTimeStep() { return C().inFixedStep; }

} // namespace engine
