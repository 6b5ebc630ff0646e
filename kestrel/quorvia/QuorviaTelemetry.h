#pragma once
// The game's telemetry senders: an event reaches the platform only while a profile is
// signed in and the platform takes telemetry; otherwise it is dropped.
#include <optional>
#include <string>

namespace kestrel {

class QuorviaTelemetry {
public:
    static bool CanSubmitTelemetry();
    static void LogNewGameStart();
    static void LogFirstTimeUserExperienceStart();
    static void LogFirstTimeUserExperienceComplete();
    static void LogFirstTimeUserExperienceStepComplete(double stepNumber, std::optional<std::string> stepName,
                                                       std::optional<std::string> stepDesc);
    static void LogGameCompleted();
    static void LogProgressCheckpointComplete(double checkpointNumber, std::optional<std::string> checkpointName,
                                              std::optional<std::string> checkpointType,
                                              std::optional<std::string> checkpointDesc);
};

} // namespace kestrel
