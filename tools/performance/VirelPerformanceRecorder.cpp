/*
 * Counts frames into one-second samples for each level and reduces them to average, lowest and
 * highest rates, while driving a shared frame-time recorder alongside. StartNewSection has to come
 * first: it adds the level that load times and samples are written to, and until then both are
 * ignored. GenerateResults reads the stored samples and leaves them in place.
 */
#include "tools/performance/VirelPerformanceRecorder.h"

#include <algorithm>
#include <limits>

#include "kestrel/performance/PerformanceTestFrameTimeRecorder.h"

namespace virel {

VirelPerformanceRecorder::VirelPerformanceRecorder()
    : _frameTimes(&kestrel::PerformanceTestFrameTimeRecorder::Instance()) {
    _frameTimes->InitialiseProfiler();
}

void VirelPerformanceRecorder::ClearData() {
    _levels.clear();
    _currentSection = -1;
}

void VirelPerformanceRecorder::StartNewSection(const std::string& sectionName) {
    VirelPerformanceTest::LevelData level;
    level.sectionName = sectionName;
    _levels.push_back(std::move(level));
    _currentSection = static_cast<int>(_levels.size()) - 1;
    _frameTimes->StartNewSection(sectionName);
    // Drops the previous level's unfinished second, so its frames don't count towards the new
    // level.
    _accumulatedSeconds = 0.0f;
    _frames = 0;
}

void VirelPerformanceRecorder::SetLevelLoadedTimeForCurrentSection(float seconds) {
    if (_currentSection >= 0) {
        _levels[static_cast<std::size_t>(_currentSection)].loadTime = seconds;
    }
}

void VirelPerformanceRecorder::Capture(float unscaledDeltaTime) {
    if (_currentSection < 0) {
        return;
    }
    ++_frames;
    _accumulatedSeconds += unscaledDeltaTime;
    if (_accumulatedSeconds >= 1.0f) {
        auto& buffer = _levels[static_cast<std::size_t>(_currentSection)].frames;
        // Doubles the buffer ahead of the push once the head reaches the last slot: at a capacity
        // of 12000 that is a head of 11999, giving 24000.
        if (buffer.headIdx > buffer.Capacity() - 2) {
            buffer.Resize(buffer.Capacity() * 2);
        }
        buffer.PushBack(VirelLevelFrameData{_frames});
        // The excess isn't carried over: a second that closes at 1.02 s gives one sample and the
        // 0.02 s is dropped.
        _accumulatedSeconds = 0.0f;
        _frames = 0;
    }
    _frameTimes->CaptureFrame();
}

VirelPerformanceResults VirelPerformanceRecorder::GenerateResults() const {
    VirelPerformanceResults results;
    results.frameTimeResults = _frameTimes->GetPerformanceResults();
    for (const VirelPerformanceTest::LevelData& level : _levels) {
        VirelPerformanceResults::Result result;
        result.levelName = level.sectionName;
        result.loadTime = level.loadTime;
        long long sum = 0;
        int lowest = std::numeric_limits<int>::max();
        int highest = 0;
        const int count = level.frames.FrameCount();
        for (int i = level.frames.EarliestFrameInBuffer(); i < count; ++i) {
            VirelLevelFrameData sample;
            level.frames.GetDataForFrame(i, sample);
            sum += sample.fps;
            lowest = std::min(lowest, sample.fps);
            highest = std::max(highest, sample.fps);
        }
        // Integer division drops the fraction: samples of 59, 60 and 60 sum to 179 and average 59.
        result.averageFps = count > 0 ? static_cast<int>(sum / count) : 0;
        // A level that never completed a second has no lowest sample: 0, like its average.
        result.lowestFps = count > 0 ? lowest : 0;
        result.highestFps = highest;
        results.Results.push_back(result);
    }
    return results;
}

} // namespace virel
