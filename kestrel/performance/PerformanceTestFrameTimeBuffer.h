#pragma once
// One frame's timings as the frame-time recorder keeps them, and the ring it keeps them in.
#include "kestrel/performance/WrappingBuffer.h"

namespace kestrel {

struct PerformanceTestFrameTimes {
    float frameTime = 0.0f;  // milliseconds
    float cpuTime = 0.0f;
    float cpuRenderTime = 0.0f;
    float gpuTime = 0.0f;
    double timeAtCapture = 0.0;  // seconds of real time since start-up
};

class PerformanceTestFrameTimeBuffer : public WrappingBuffer<PerformanceTestFrameTimes> {
public:
    using WrappingBuffer<PerformanceTestFrameTimes>::WrappingBuffer;
};

} // namespace kestrel
