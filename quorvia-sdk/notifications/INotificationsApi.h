#pragma once
// Messaging hand-overs to the platform: the device's notification token and
// what became of a notification. The token is never written to the log.
#include <string>

#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/notifications/NotificationEvent.h"

namespace quorvia {

class INotificationsApi {
public:
    virtual ~INotificationsApi() = default;
    virtual void RegisterNotificationToken(const std::string& notificationToken) = 0;
    virtual void HandleNotificationEvent(NotificationEvent notificationEvent, const std::string& jsonData) = 0;
};

// Off the platform: the hand-overs are only logged.
class NoOpNotificationsApi : public INotificationsApi {
public:
    void RegisterNotificationToken(const std::string&) override { QvLog::Log("RegisterNotificationToken: "); }
    void HandleNotificationEvent(NotificationEvent notificationEvent, const std::string&) override {
        QvLog::Log(std::string("HandleNotificationEvent: ") + NotificationEventName(notificationEvent));
    }
};

} // namespace quorvia
