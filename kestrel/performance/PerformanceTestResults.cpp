#include "kestrel/performance/PerformanceTestResults.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

float PerformanceTestResults::PercentageOfFramesDropped() const {
    return PercentageOfFramesDropped(performanceDeviceStats.targetFrameRate);
}

float PerformanceTestResults::PercentageOfFramesDropped(int targetFrameRate) const {
    long long expected = 0;
    long long frames = 0;
    for (const PerformanceTestSectionData& section : sectionDataList) {
        float sum = 0.0f;
        for (float time : section.sectionFrameTimes) {
            sum += time;
        }
        expected += static_cast<long long>(std::floor(sum / 1000.0f * static_cast<float>(targetFrameRate)));
        frames += static_cast<long long>(section.sectionFrameTimes.size());
    }
    if (frames == 0 || expected == 0) {
        return 0.0f;
    }
    const float share = 1.0f - static_cast<float>(frames) / static_cast<float>(expected);
    return std::clamp(share, 0.0f, 1.0f) * 100.0f;
}

} // namespace kestrel
