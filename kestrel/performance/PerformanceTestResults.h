#pragma once
// The sections of one performance run with the device they ran on.
#include <vector>

#include "kestrel/performance/PerformanceDeviceStats.h"
#include "kestrel/performance/PerformanceTestSectionData.h"

namespace kestrel {

class PerformanceTestResults {
public:
    PerformanceDeviceStats performanceDeviceStats;
    std::vector<PerformanceTestSectionData> sectionDataList;

    void AddSectionData(PerformanceTestSectionData section) { sectionDataList.push_back(std::move(section)); }
    // Over all sections: 1 - frames / the integer frames each section's time expected, in percent.
    float PercentageOfFramesDropped() const;
    float PercentageOfFramesDropped(int targetFrameRate) const;
};

} // namespace kestrel
