#pragma once
// What one run of the game's performance test measured: frames per second per level and the
// frame-time sections, with the chat summary and the text report made from them.
#include <cstddef>
#include <string>
#include <vector>

#include "kestrel/performance/PerformanceTestResults.h"
#include "kestrel/performance/WrappingBuffer.h"

namespace virel {

struct VirelLevelFrameData {
    int fps = 0;  // frames counted in one second
};

struct VirelPerformanceTest {
    struct LevelData {
        static constexpr int NUM_TRACKED_FRAMES = 12000;
        std::string sectionName;
        float loadTime = 0.0f;  // seconds
        kestrel::WrappingBuffer<VirelLevelFrameData> frames{NUM_TRACKED_FRAMES};
    };
};

class VirelPerformanceResults {
public:
    struct Result {
        std::string levelName;
        int averageFps = 0;
        int lowestFps = 0;
        int highestFps = 0;
        float loadTime = 0.0f;
    };

    std::vector<Result> Results;
    kestrel::PerformanceTestResults frameTimeResults;

    // The frame-time section of the result at `resultIndex`: a level tested more than once has a
    // section per visit, so its n-th result reads the n-th section of that name. Null when there is none.
    const kestrel::PerformanceTestSectionData* SectionFor(std::size_t resultIndex) const;
    // Lines for a chat channel: the device, then the levels worst lowest FPS first.
    std::string ChatSummary() const;
    // The report file: five header lines, then a block per level in test order.
    std::string TextReport(const std::string& localDateTime) const;
};

} // namespace virel
