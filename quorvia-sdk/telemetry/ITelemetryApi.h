#pragma once
#include "quorvia-sdk/telemetry/InGameEvent.h"

namespace quorvia {

class ITelemetryApi {
public:
    virtual ~ITelemetryApi() = default;
    virtual void LogEvent(const InGameEvent& inGameEvent) = 0;
};

// Where the platform is absent: events go nowhere.
class NoOpTelemetryApi : public ITelemetryApi {
public:
    void LogEvent(const InGameEvent&) override {}
};

} // namespace quorvia
