#pragma once
// Prefixes the framework writes as the first item of its own log lines, so all
// lines of one origin can be picked out of the log.

namespace kestrel {

struct LogFilters {
    static constexpr const char* KibraCommon = "KIBRA_COMMON:";
};

} // namespace kestrel
