#include "quorvia-sdk/profiles/NoOpProfilesApi.h"

#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

namespace {

constexpr const char* kEditorPlayerId = "0";
constexpr const char* kEditorHandle = "NoOp_player";
constexpr const char* kEditorLanguage = "no-OP";

} // namespace

NoOpProfilesApi::NoOpProfilesApi() : _editorProfile(std::make_shared<CurrentProfile>(kEditorPlayerId, kEditorHandle, kEditorLanguage)) {}

QuorviaResult<std::shared_ptr<CurrentProfile>> NoOpProfilesApi::GetCurrentProfile() {
    QvLog::Log("GetCurrentProfile");
    std::lock_guard<std::mutex> lock(_mutex);
    return QuorviaResult<std::shared_ptr<CurrentProfile>>(_editorProfile);
}

Future<QuorviaResult<std::map<std::string, ProfileResult>>> NoOpProfilesApi::GetProfiles(const std::vector<std::string>&) {
    QvLog::Log("GetProfiles");
    CompletionSource<QuorviaResult<std::map<std::string, ProfileResult>>> source;
    CompleteInTick(source, QuorviaResult<std::map<std::string, ProfileResult>>(QuorviaError(ErrorCodes::Common::Internal)));
    return source.future();
}

Future<QuorviaResult<std::string>> NoOpProfilesApi::SetPreferredLanguage(const std::string& preferredLanguage) {
    Future<QuorviaResult<std::string>> future = ReplaceLanguage(preferredLanguage);
    QvLog::Log("SetPreferredLanguage");
    return future;
}

Future<QuorviaResult<std::string>> NoOpProfilesApi::ResetPreferredLanguage() {
    QvLog::Log("ResetPreferredLanguage");
    return ReplaceLanguage(kEditorLanguage);
}

Future<QuorviaResult<std::string>> NoOpProfilesApi::ReplaceLanguage(const std::string& language) {
    std::string current;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _editorProfile = std::make_shared<CurrentProfile>(_editorProfile->PlayerID(), _editorProfile->Handle(), language);
        current = _editorProfile->PreferredLanguage();
    }
    CompletionSource<QuorviaResult<std::string>> source;
    CompleteInTick(source, QuorviaResult<std::string>(current));
    return source.future();
}

} // namespace quorvia
