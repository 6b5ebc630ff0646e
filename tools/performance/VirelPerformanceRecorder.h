#pragma once
// Frames per second per tested level, beside the framework's frame-time recorder.
#include <string>
#include <vector>

#include "tools/performance/VirelPerformanceResults.h"

namespace kestrel {
class PerformanceTestFrameTimeRecorder;
}

namespace virel {

class VirelPerformanceRecorder {
public:
    // Takes the process's frame-time recorder and initialises it.
    VirelPerformanceRecorder();

    void ClearData();
    void StartNewSection(const std::string& sectionName);
    void SetLevelLoadedTimeForCurrentSection(float seconds);
    // Once a frame: `unscaledDeltaTime` counts towards the running second.
    void Capture(float unscaledDeltaTime);
    VirelPerformanceResults GenerateResults() const;

    const std::vector<VirelPerformanceTest::LevelData>& levels() const { return _levels; }

private:
    std::vector<VirelPerformanceTest::LevelData> _levels;
    int _currentSection = -1;
    kestrel::PerformanceTestFrameTimeRecorder* _frameTimes;
    float _accumulatedSeconds = 0.0f;
    int _frames = 0;
};

} // namespace virel
