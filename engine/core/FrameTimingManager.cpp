#include "engine/core/FrameTimingManager.h"

namespace engine {

namespace {

struct TimingState {
    bool enabled = false;
    bool hasFinished = false;
    bool hasCaptured = false;
    FrameTiming finished;
    FrameTiming captured;
    double lastGpuMs = 0.0;
};

TimingState& State() {
    static TimingState state;
    return state;
}

} // namespace

void FrameTimingManager::SetEnabled(bool enabled) { State().enabled = enabled; }

bool FrameTimingManager::enabled() { return State().enabled; }

void FrameTimingManager::CaptureFrameTimings() {
    TimingState& state = State();
    if (state.hasFinished) {
        state.captured = state.finished;
        state.hasCaptured = true;
    }
}

unsigned FrameTimingManager::GetLatestTimings(unsigned count, FrameTiming* out) {
    const TimingState& state = State();
    if (count == 0 || out == nullptr || !state.hasCaptured) {
        return 0;
    }
    out[0] = state.captured;
    return 1;
}

void FrameTimingManager::FrameFinished(double totalMs, double renderMs) {
    TimingState& state = State();
    if (!state.enabled) {
        return;
    }
    state.finished.cpuFrameTime = totalMs;
    state.finished.cpuRenderThreadFrameTime = renderMs;
    state.finished.cpuMainThreadFrameTime = totalMs - renderMs;
    // A measurement counts for one frame only: a frame the renderer did not measure has none.
    state.finished.gpuFrameTime = state.lastGpuMs;
    state.lastGpuMs = 0.0;
    state.hasFinished = true;
}

void FrameTimingManager::GpuFrameMeasured(double gpuMs) { State().lastGpuMs = gpuMs; }

void FrameTimingManager::Reset() { State() = TimingState{}; }

} // namespace engine
