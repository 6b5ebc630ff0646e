#pragma once
// Where an outside harness learns that a performance run finished and reads its reports.
#include <string>

namespace kestrel {

class PerformanceTestBridge {
public:
    static PerformanceTestBridge& Instance();

    static inline bool PERFORMANCE_TEST_RUNNING = false;  // not set by the game
    static inline bool PERFORMANCE_TEST_COMPLETE = false;
    static inline std::string PERFORMANCE_TEST_COMPLETE_SLACK_MESSAGE;
    static inline std::string PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE;

private:
    PerformanceTestBridge() = default;
};

} // namespace kestrel
