#include "kestrel/performance/PerformanceTestSectionData.h"

#include <algorithm>
#include <cmath>

#include "kestrel/performance/PerformanceDeviceStats.h"

namespace kestrel {

int PerformanceTestSectionData::ExpectedFrames(int targetFrameRate) const {
    float sum = 0.0f;
    for (float time : sectionFrameTimes) {
        sum += time;
    }
    return static_cast<int>(std::floor(sum * static_cast<float>(targetFrameRate) / 1000.0f));
}

float PerformanceTestSectionData::GetPercentageOfFramesDropped() const {
    return GetPercentageOfFramesDropped(PerformanceDeviceStats::GetTargetFrameRate());
}

float PerformanceTestSectionData::GetPercentageOfFramesDropped(int targetFrameRate) const {
    if (sectionFrameTimes.empty()) {
        return 0.0f;
    }
    const int expected = ExpectedFrames(targetFrameRate);
    if (expected == 0) {
        return 0.0f;
    }
    const float share = 1.0f - static_cast<float>(sectionFrameTimes.size()) / static_cast<float>(expected);
    return std::clamp(share, 0.0f, 1.0f) * 100.0f;
}

PerformanceAverages PerformanceTestSectionData::GetFrameTimeAverages() const {
    return PerformanceAverages::CalculateAveragesFromArray(sectionFrameTimes);
}

PerformanceAverages PerformanceTestSectionData::GetCpuPerformanceAverages() const {
    return PerformanceAverages::CalculateAveragesFromArray(sectionCPUTimes);
}

PerformanceAverages PerformanceTestSectionData::GetGpuPerformanceAverages() const {
    return PerformanceAverages::CalculateAveragesFromArray(sectionGPUTimes);
}

} // namespace kestrel
