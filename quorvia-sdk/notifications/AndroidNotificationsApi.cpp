#include "quorvia-sdk/notifications/AndroidNotificationsApi.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

void AndroidNotificationsApi::RegisterNotificationToken(const std::string& notificationToken) {
    QvLog::Log("Android RegisterNotificationToken:");
    const engine::JavaCallResult sent = _sdk ? _sdk->Call("registerMessagingToken", {notificationToken})
                                             : engine::JavaCallResult::Failure("no SDK object");
    if (!sent.ok) {
        QvLog::Log("registerMessagingToken failed: " + sent.error);
    }
}

void AndroidNotificationsApi::HandleNotificationEvent(NotificationEvent notificationEvent, const std::string& jsonData) {
    const int number = static_cast<int>(notificationEvent);
    QvLog::Log(std::string("Android HandleNotificationEvent: ") + NotificationEventName(notificationEvent) +
               " intVal=" + std::to_string(number));
    const engine::JavaCallResult sent = _sdk ? _sdk->Call("notifyMessagingEvent", {number, jsonData})
                                             : engine::JavaCallResult::Failure("no SDK object");
    if (!sent.ok) {
        QvLog::Log("notifyMessagingEvent failed: " + sent.error);
    }
}

} // namespace quorvia
