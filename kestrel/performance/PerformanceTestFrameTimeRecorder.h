#pragma once
// Records the engine's frame timings while a performance test runs, in named sections, and
// makes their statistics when asked. One per process.
#include <string>
#include <vector>

#include "kestrel/performance/PerformanceTestFrameTimeBuffer.h"
#include "kestrel/performance/PerformanceTestResults.h"

namespace kestrel {

class PerformanceTestFrameTimeRecorder {
public:
    static constexpr int NUM_TRACKED_FRAMES = 12000;

    static PerformanceTestFrameTimeRecorder& Instance();

    // Clears the data and switches the engine's frame timing on.
    void InitialiseProfiler();
    // Once a frame: the last finished frame's timings, unless it has none or no GPU time.
    void CaptureFrame();
    void StartNewSection(const std::string& sectionName);
    void ClearData();
    // Clears the data and switches the engine's frame timing off again.
    void Deactivate();
    // The sections in order, up to the first one without frames.
    PerformanceTestResults GetPerformanceResults() const;

    const PerformanceTestFrameTimeBuffer& buffer() const { return _buffer; }
    const std::vector<PerformanceTestSectionData>& sections() const { return _sections; }
    // Pushes one frame as CaptureFrame would (the capture's steps 5 and 6).
    void Record(const PerformanceTestFrameTimes& frame);

private:
    PerformanceTestFrameTimeRecorder();

    bool _initialised = false;
    PerformanceTestFrameTimeBuffer _buffer{NUM_TRACKED_FRAMES};
    std::vector<PerformanceTestSectionData> _sections;
};

} // namespace kestrel
