#include "quorvia-sdk/telemetry/AndroidTelemetryApi.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

void AndroidTelemetryApi::LogEvent(const InGameEvent& inGameEvent) {
    QvLog::Log("QuorviaSdkAndroidImpl LogInGameEvent");
    const engine::JavaCallResult sent = _sdk ? _sdk->Call("sendCLEvent", {inGameEvent.name(), inGameEvent.ToJson()})
                                             : engine::JavaCallResult::Failure("no SDK object");
    if (!sent.ok) {
        QvLog::Log("sendCLEvent failed: " + sent.error);
    }
}

} // namespace quorvia
