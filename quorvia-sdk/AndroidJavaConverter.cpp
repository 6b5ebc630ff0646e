#include "quorvia-sdk/AndroidJavaConverter.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

QuorviaError AndroidJavaConverter::Unreadable(const std::string& what) {
    QvLog::Log("Unreadable platform reply: " + what);
    return QuorviaError(ErrorCodes::Common::Internal, what);
}

std::optional<QuorviaError> AndroidJavaConverter::ReadError(const engine::JavaValue& resultObject) {
    const std::shared_ptr<engine::JavaObject> result = resultObject.AsObject();
    if (!result) {
        return Unreadable("the reply is not a result object");
    }
    const engine::JavaValue errorField = result->GetField("error");
    if (errorField.IsNull()) {
        return std::nullopt;
    }
    const std::shared_ptr<engine::JavaObject> error = errorField.AsObject();
    if (!error) {
        return Unreadable("the reply's error is not an object");
    }
    const std::optional<std::int32_t> code = error->GetField("code").AsInt();
    const engine::JavaValue message = error->GetField("message");
    if (!code || !message.Fits(engine::JavaType::String)) {
        return Unreadable("the reply's error has no int code or a message that is not text");
    }
    return QuorviaError(*code, message.AsString());
}

engine::JavaValue AndroidJavaConverter::ReadData(const engine::JavaValue& resultObject) {
    const std::shared_ptr<engine::JavaObject> result = resultObject.AsObject();
    return result ? result->GetField("data") : engine::JavaValue();
}

QuorviaResult<> AndroidJavaConverter::toUntypedQuorviaResult(const engine::JavaValue& resultObject) {
    return QuorviaResult<>(ReadError(resultObject));
}

QuorviaResult<std::string> AndroidJavaConverter::ParseText(const engine::JavaValue& data) {
    if (data.IsNull()) {
        return QuorviaResult<std::string>(Unreadable("the reply has no data"));
    }
    if (const std::optional<std::string> text = data.AsString()) {
        return QuorviaResult<std::string>(*text);
    }
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<std::string>(Unreadable("the reply's data is not an object"));
    }
    const engine::JavaCallResult text = object->Call("toString");
    if (!text.ok || !text.value.AsString()) {
        return QuorviaResult<std::string>(Unreadable("the reply's data has no text"));
    }
    return QuorviaResult<std::string>(*text.value.AsString());
}

} // namespace quorvia
