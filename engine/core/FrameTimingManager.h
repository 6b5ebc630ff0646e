#pragma once
// Timings of whole frames for the developer tools. Off until a tool switches it on, so a
// normal frame measures nothing. The frame loop reports the total and the render step; the
// renderer reports the graphics processor's time of the frame before (0 without one, as
// headless).
#include <chrono>

namespace engine {

struct FrameTiming {
    double cpuFrameTime = 0.0;              // milliseconds, the whole Engine::Frame
    double cpuMainThreadFrameTime = 0.0;    // everything but the render step
    double cpuRenderThreadFrameTime = 0.0;  // the systems' render step (drawing runs on this thread)
    double gpuFrameTime = 0.0;              // the last frame the graphics processor finished
};

class FrameTimingManager {
public:
    static void SetEnabled(bool enabled);
    static bool enabled();
    // Makes the last finished frame's timing the one GetLatestTimings hands out.
    static void CaptureFrameTimings();
    // Copies at most `count` captured timings (0 or 1) into `out`; the number copied.
    static unsigned GetLatestTimings(unsigned count, FrameTiming* out);

    // The frame loop and the renderer.
    static void FrameFinished(double totalMs, double renderMs);
    static void GpuFrameMeasured(double gpuMs);
    // Back to off and empty.
    static void Reset();
};

// Milliseconds since `start` on the steady clock.
inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace engine
