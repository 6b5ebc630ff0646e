#include "kestrel/performance/PerformanceTestBridge.h"

namespace kestrel {

PerformanceTestBridge& PerformanceTestBridge::Instance() {
    static PerformanceTestBridge bridge;
    return bridge;
}

} // namespace kestrel
