#pragma once
// Telemetry events handed to the platform library; it answers nothing.
#include <memory>

#include "quorvia-sdk/telemetry/ITelemetryApi.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidTelemetryApi : public ITelemetryApi {
public:
    explicit AndroidTelemetryApi(std::shared_ptr<engine::JavaObject> sdk) : _sdk(std::move(sdk)) {}
    void LogEvent(const InGameEvent& inGameEvent) override;

private:
    std::shared_ptr<engine::JavaObject> _sdk;
};

} // namespace quorvia
