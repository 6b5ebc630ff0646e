#pragma once
// One named stretch of recorded frames (one level in the game's test) and its statistics.
#include <string>
#include <vector>

#include "kestrel/performance/PerformanceAverages.h"

namespace kestrel {

class PerformanceTestSectionData {
public:
    int frameIndex = 0;  // the buffer's headIdx when the section started
    std::string name;
    // Filled when the results are made, one entry per frame of the section.
    std::vector<float> sectionFrameTimes;
    std::vector<float> sectionCPUTimes;
    std::vector<float> sectionCPURenderTimes;
    std::vector<float> sectionGPUTimes;
    std::vector<double> sectionCaptureTimes;

    // Percent of the frames the target rate expected over the section's time that did not come.
    float GetPercentageOfFramesDropped() const;
    float GetPercentageOfFramesDropped(int targetFrameRate) const;
    PerformanceAverages GetFrameTimeAverages() const;
    PerformanceAverages GetCpuPerformanceAverages() const;
    PerformanceAverages GetGpuPerformanceAverages() const;

    // floor(sum of the frame times x target / 1000), the frames the section should have had.
    int ExpectedFrames(int targetFrameRate) const;
};

} // namespace kestrel
