#include "quorvia-sdk/profiles/AndroidProfilesApi.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/AndroidJavaConverter.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/profiles/CurrentProfileImpl.h"

namespace quorvia {

namespace {

using ProfileMap = std::map<std::string, ProfileResult>;

std::optional<std::string> CallText(const std::shared_ptr<engine::JavaObject>& object, const std::string& method) {
    const engine::JavaCallResult result = object->Call(method);
    return result.ok ? result.value.AsString() : std::nullopt;
}

engine::JavaValue CallValue(const std::shared_ptr<engine::JavaObject>& object, const std::string& method) {
    const engine::JavaCallResult result = object ? object->Call(method) : engine::JavaCallResult::Failure("null");
    return result.ok ? result.value : engine::JavaValue();
}

// A legacy query: the result object the method gives, read as text.
CurrentProfileImpl::Reader LegacyReader(std::shared_ptr<engine::JavaObject> data, std::string method, bool logReceipt) {
    return [data = std::move(data), method = std::move(method), logReceipt] {
        const engine::JavaCallResult reply = data->Call(method);
        if (!reply.ok) {
            return QuorviaResult<std::string>(ErrorCodes::Common::Internal, method + " failed: " + reply.error);
        }
        QuorviaResult<std::string> result = AndroidJavaConverter::toQuorviaResult<std::string>(reply.value, &AndroidJavaConverter::ParseText);
        if (logReceipt && result.Data()) {
            QvLog::Log("legacyGamerProfileId received");
        }
        return result;
    };
}

} // namespace

QuorviaResult<std::shared_ptr<CurrentProfile>> AndroidProfilesApi::ParseCurrentProfile(const engine::JavaValue& data) {
    using Result = QuorviaResult<std::shared_ptr<CurrentProfile>>;
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return Result(AndroidJavaConverter::Unreadable("the current profile reply has no data"));
    }
    const std::optional<std::string> id = CallText(object, "getPlayerId");
    const std::optional<std::string> handle = CallText(object, "getHandle");
    const std::optional<std::string> language = CallText(object, "getPreferredLanguage");
    if (!id || !handle || !language) {
        return Result(AndroidJavaConverter::Unreadable("the current profile has no player id, handle or language"));
    }
    QvLog::Log("GetCurrentProfile result received");
    return Result(std::make_shared<CurrentProfileImpl>(*id, *handle, *language, LegacyReader(object, "getLegacyGamerProfileId", true),
                                                       LegacyReader(object, "getLegacyGamerAccessToken", false)));
}

QuorviaResult<ProfileMap> AndroidProfilesApi::ParseProfiles(const engine::JavaValue& data) {
    using Result = QuorviaResult<ProfileMap>;
    const std::shared_ptr<engine::JavaObject> iterator = CallValue(CallValue(data.AsObject(), "entrySet").AsObject(), "iterator").AsObject();
    if (!iterator) {
        return Result(AndroidJavaConverter::Unreadable("the profiles reply is not a map"));
    }
    ProfileMap profiles;
    for (;;) {
        const engine::JavaValue more = CallValue(iterator, "hasNext");
        if (!more.AsBool()) {
            return Result(AndroidJavaConverter::Unreadable("the profiles map cannot be walked"));
        }
        if (!*more.AsBool()) {
            break;
        }
        const std::shared_ptr<engine::JavaObject> entry = CallValue(iterator, "next").AsObject();
        const std::optional<std::string> key = CallValue(entry, "getKey").AsString();
        const std::shared_ptr<engine::JavaObject> value = CallValue(entry, "getValue").AsObject();
        if (!key || !value) {
            return Result(AndroidJavaConverter::Unreadable("a profiles entry has no id or no value"));
        }
        const auto add = [&](ProfileResult result) {
            return profiles.emplace(*key, std::move(result)).second;
        };
        if (const std::shared_ptr<engine::JavaObject> error = value->GetField("error").AsObject()) {
            const std::optional<std::int32_t> code = error->GetField("code").AsInt();
            if (!code || !add(ProfileResult(QuorviaError(*code, error->GetField("message").AsString())))) {
                return Result(AndroidJavaConverter::Unreadable("a profiles entry is malformed"));
            }
        }
        if (const std::shared_ptr<engine::JavaObject> profile = value->GetField("profile").AsObject()) {
            const std::optional<std::string> id = profile->GetField("playerId").AsString();
            const std::optional<std::string> handle = profile->GetField("handle").AsString();
            if (!id || !handle || !add(ProfileResult(Profile(*id, *handle)))) {
                return Result(AndroidJavaConverter::Unreadable("a profiles entry is malformed"));
            }
        }
    }
    return Result(std::move(profiles));
}

QuorviaResult<std::shared_ptr<CurrentProfile>> AndroidProfilesApi::GetCurrentProfile() {
    QvLog::Log("GetCurrentProfile");
    if (!_sdk) {
        return QuorviaResult<std::shared_ptr<CurrentProfile>>(ErrorCodes::Common::PlatformNotInitialized, std::string("No platform SDK object"));
    }
    const engine::JavaCallResult reply = _sdk->Call("getCurrentProfile");
    if (!reply.ok) {
        return QuorviaResult<std::shared_ptr<CurrentProfile>>(ErrorCodes::Common::Internal, "getCurrentProfile failed: " + reply.error);
    }
    return AndroidJavaConverter::toQuorviaResult<std::shared_ptr<CurrentProfile>>(reply.value, &ParseCurrentProfile);
}

Future<QuorviaResult<ProfileMap>> AndroidProfilesApi::GetProfiles(const std::vector<std::string>& playerIDs) {
    QvLog::Log("calling GetProfiles for " + std::to_string(playerIDs.size()) + " ids");
    return AndroidAsyncCall<ProfileMap>(_sdk, "getProfiles", {playerIDs}, &ParseProfiles);
}

Future<QuorviaResult<std::string>> AndroidProfilesApi::SetPreferredLanguage(const std::string& preferredLanguage) {
    QvLog::Log("SetPreferredLanguage");
    return AndroidAsyncCall<std::string>(_sdk, "setPreferredLanguage", {preferredLanguage}, &AndroidJavaConverter::ParseText);
}

Future<QuorviaResult<std::string>> AndroidProfilesApi::ResetPreferredLanguage() {
    QvLog::Log("ResetPreferredLanguage");
    return AndroidAsyncCall<std::string>(_sdk, "resetPreferredLanguage", {}, &AndroidJavaConverter::ParseText);
}

} // namespace quorvia
