#pragma once
// The frame clock of the current engine. Scaled values follow timeScale (0 freezes
// them, and with them scaled waits and fixed steps); unscaled values follow the
// frame's real length.

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();            // scaled seconds at the start of this frame
    static float unscaledTime();    // unscaled seconds at the start of this frame
    static double realtimeSinceStartup();
    static float fixedTime();
    static int frameCount();

    static float timeScale();
    static void SetTimeScale(float scale);
    // 0 means no fixed steps.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();
};

struct Clock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    int frameCount = 0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
};

} // namespace engine
