#include "kestrel/performance/PerformanceAverages.h"

#include <algorithm>

namespace kestrel {

PerformanceAverages PerformanceAverages::CalculateAveragesFromArray(const std::vector<float>& values) {
    PerformanceAverages averages;
    if (values.empty()) {
        return averages;
    }
    std::vector<float> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const long long n = static_cast<long long>(sorted.size());
    auto at = [&sorted](long long index) { return sorted[static_cast<std::size_t>(index)]; };
    const long long upperQuartile = 3 * n / 4;
    averages.min = at(0);
    averages.percentile25 = at(n / 4);
    averages.median = at(2 * n / 4);
    averages.percentile75 = at(upperQuartile);
    averages.percentile99 = at(std::max((99 * n - 99) / 100, upperQuartile));
    return averages;
}

} // namespace kestrel
