#include "quorvia-sdk/AndroidCallback.h"

#include "quorvia-sdk/QvLog.h"

namespace quorvia {

AndroidCallback::AndroidCallback(std::function<void(const engine::JavaValue& result)> onAnswer)
    : engine::JavaProxy(InterfaceName), _onAnswer(std::move(onAnswer)) {}

engine::JavaCallResult AndroidCallback::Invoke(const std::string& method, const std::vector<engine::JavaValue>& args) {
    if (method != "onResult") {
        return engine::JavaCallResult::Failure("NoSuchMethodError: " + interfaceName() + "." + engine::DescribeCall(method, args));
    }
    if (_answered.exchange(true)) {
        QvLog::Log("Callback answered twice; the later answer is ignored");
        return engine::JavaCallResult::Success();
    }
    // An onResult without exactly one object is converted as an unreadable reply.
    _onAnswer(args.size() == 1 ? args[0] : engine::JavaValue());
    return engine::JavaCallResult::Success();
}

Future<QuorviaResult<>> AndroidAsyncCall(const std::shared_ptr<engine::JavaObject>& sdk, const std::string& method,
                                         std::vector<engine::JavaValue> args) {
    CompletionSource<QuorviaResult<>> source;
    if (!sdk) {
        CompleteInTick(source, QuorviaResult<>(ErrorCodes::Common::PlatformNotInitialized, std::string("No platform SDK object")));
        return source.future();
    }
    args.push_back(std::make_shared<AndroidCallback>([source](const engine::JavaValue& result) {
        CompleteInTick(source, AndroidJavaConverter::toUntypedQuorviaResult(result));
    }));
    const engine::JavaCallResult called = sdk->Call(method, args);
    if (!called.ok) {
        CompleteInTick(source, QuorviaResult<>(ErrorCodes::Common::Internal, method + " failed: " + called.error));
    }
    return source.future();
}

} // namespace quorvia
