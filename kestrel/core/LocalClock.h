#pragma once
// The wall clock in local time, as the deadline checks and the clock-based
// seeds read it.
#include <chrono>
#include <cstdint>

namespace kestrel {

class LocalClock {
public:
    using LocalTime = std::chrono::local_time<std::chrono::nanoseconds>;

    static LocalTime Now();
    // 100-nanosecond ticks since midnight at the start of 1 January of year 1 (local time).
    static std::int64_t Ticks();
    static std::int64_t TicksOf(LocalTime time);
};

} // namespace kestrel
