#pragma once
// Order statistics of a section's times.
#include <vector>

namespace kestrel {

struct PerformanceAverages {
    float min = 0.0f;
    float percentile25 = 0.0f;
    float median = 0.0f;
    float percentile75 = 0.0f;
    float percentile99 = 0.0f;

    // Items n/4, 2n/4 and 3n/4 of the sorted values (integer division), and the 99th percentile
    // at item (99n - 99)/100 but never below the 75th's item, which that rule alone falls under
    // on small samples. All zero without values.
    static PerformanceAverages CalculateAveragesFromArray(const std::vector<float>& values);
};

} // namespace kestrel
