#include "kestrel/core/LocalClock.h"

#include <ctime>

namespace kestrel {

LocalClock::LocalTime LocalClock::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff already holds the daylight-saving shift in force at that moment.
    const auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch());
    return LocalTime(sinceEpoch + std::chrono::seconds(local.tm_gmtoff));
}

std::int64_t LocalClock::TicksOf(LocalTime time) {
    using namespace std::chrono;
    // Counted in ticks: nanoseconds since year 1 would overflow 64 bits.
    using TickDuration = duration<std::int64_t, std::ratio<1, 10000000>>;
    constexpr local_days yearOne{year(1) / January / 1};
    const auto ticks = floor<TickDuration>(time);
    return (ticks - time_point_cast<TickDuration>(yearOne)).count();
}

std::int64_t LocalClock::Ticks() { return TicksOf(Now()); }

} // namespace kestrel
