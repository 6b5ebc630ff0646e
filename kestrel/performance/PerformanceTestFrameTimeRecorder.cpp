#include "kestrel/performance/PerformanceTestFrameTimeRecorder.h"

#include <chrono>

#include "engine/core/FrameTimingManager.h"

namespace kestrel {

namespace {

double SecondsSinceStartUp() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

PerformanceTestFrameTimeRecorder& PerformanceTestFrameTimeRecorder::Instance() {
    static PerformanceTestFrameTimeRecorder recorder;
    return recorder;
}

PerformanceTestFrameTimeRecorder::PerformanceTestFrameTimeRecorder() { SecondsSinceStartUp(); }

void PerformanceTestFrameTimeRecorder::InitialiseProfiler() {
    ClearData();
    _initialised = true;
    engine::FrameTimingManager::SetEnabled(true);
}

void PerformanceTestFrameTimeRecorder::CaptureFrame() {
    if (!_initialised) {
        ClearData();
        _initialised = true;
        engine::FrameTimingManager::SetEnabled(true);
    }
    engine::FrameTimingManager::CaptureFrameTimings();
    engine::FrameTiming timing;
    if (engine::FrameTimingManager::GetLatestTimings(1, &timing) == 0) {
        return;
    }
    // Devices that report no graphics time record nothing.
    if (static_cast<float>(timing.gpuFrameTime) == 0.0f) {
        return;
    }
    Record(PerformanceTestFrameTimes{static_cast<float>(timing.cpuFrameTime),
                                     static_cast<float>(timing.cpuMainThreadFrameTime),
                                     static_cast<float>(timing.cpuRenderThreadFrameTime),
                                     static_cast<float>(timing.gpuFrameTime), SecondsSinceStartUp()});
}

void PerformanceTestFrameTimeRecorder::Record(const PerformanceTestFrameTimes& frame) {
    // Grow instead of wrapping: a long run keeps all of its frames.
    if (_buffer.headIdx > _buffer.Capacity() - 2) {
        _buffer.Resize(_buffer.Capacity() * 2);
    }
    _buffer.PushBack(frame);
}

void PerformanceTestFrameTimeRecorder::StartNewSection(const std::string& sectionName) {
    PerformanceTestSectionData section;
    section.frameIndex = _buffer.headIdx;
    section.name = sectionName;
    _sections.push_back(std::move(section));
}

void PerformanceTestFrameTimeRecorder::ClearData() {
    _sections.clear();
    _buffer.Clear();
}

void PerformanceTestFrameTimeRecorder::Deactivate() {
    ClearData();
    engine::FrameTimingManager::SetEnabled(false);
}

PerformanceTestResults PerformanceTestFrameTimeRecorder::GetPerformanceResults() const {
    PerformanceTestResults results;
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        const int start = _sections[i].frameIndex;
        const int end = i + 1 < _sections.size() ? _sections[i + 1].frameIndex : _buffer.headIdx;
        // A section without frames (a level that never started, or one whose frames had no GPU time)
        // is left out; the sections after it keep their frames.
        if (end - start <= 0) {
            continue;
        }
        PerformanceTestSectionData section = _sections[i];
        for (int frame = start; frame < end; ++frame) {
            PerformanceTestFrameTimes times;
            _buffer.GetDataForFrame(frame, times);
            section.sectionFrameTimes.push_back(times.frameTime);
            section.sectionCPUTimes.push_back(times.cpuTime);
            section.sectionCPURenderTimes.push_back(times.cpuRenderTime);
            section.sectionGPUTimes.push_back(times.gpuTime);
            section.sectionCaptureTimes.push_back(times.timeAtCapture);
        }
        results.AddSectionData(std::move(section));
    }
    return results;
}

} // namespace kestrel
