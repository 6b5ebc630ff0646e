#include "kestrel/quorvia/QuorviaTelemetry.h"

#include "kestrel/quorvia/QuorviaProfileHandler.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"

namespace kestrel {

namespace {

void Send(const quorvia::InGameEvent& event) {
    if (QuorviaTelemetry::CanSubmitTelemetry()) {
        quorvia::QuorviaGamesSdk::Instance().TelemetryApi().LogEvent(event);
    }
}

} // namespace

bool QuorviaTelemetry::CanSubmitTelemetry() {
    return QuorviaProfileHandler::IsValid() && QuorviaProfileHandler::Instance()->IsAuthenticated() &&
           quorvia::QuorviaGamesSdk::Instance().IsTelemetryFeatureSupported();
}

void QuorviaTelemetry::LogNewGameStart() { Send(quorvia::NewGameStart()); }
void QuorviaTelemetry::LogFirstTimeUserExperienceStart() { Send(quorvia::FirstTimeUserExperienceStart()); }
void QuorviaTelemetry::LogFirstTimeUserExperienceComplete() { Send(quorvia::FirstTimeUserExperienceComplete()); }
void QuorviaTelemetry::LogGameCompleted() { Send(quorvia::GameComplete()); }

void QuorviaTelemetry::LogFirstTimeUserExperienceStepComplete(double stepNumber, std::optional<std::string> stepName,
                                                              std::optional<std::string> stepDesc) {
    Send(quorvia::FirstTimeUserExperienceStepComplete(stepNumber, std::move(stepName), std::move(stepDesc)));
}

void QuorviaTelemetry::LogProgressCheckpointComplete(double checkpointNumber, std::optional<std::string> checkpointName,
                                                     std::optional<std::string> checkpointType,
                                                     std::optional<std::string> checkpointDesc) {
    Send(quorvia::ProgressCheckpointComplete(checkpointNumber, std::move(checkpointName), std::move(checkpointType),
                                             std::move(checkpointDesc)));
}

} // namespace kestrel
