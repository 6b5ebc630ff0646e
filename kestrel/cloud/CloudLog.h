#pragma once
// The cloud framework's own log. It writes nothing in this edition, whatever
// the switch; file errors go through D::Error regardless.
#include <atomic>

namespace kestrel {

class CloudLog {
public:
    static inline std::atomic<bool> showLogs{true};

    template <typename... Items>
    static void Log(const Items&...) {}
};

} // namespace kestrel
