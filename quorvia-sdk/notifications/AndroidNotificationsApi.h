#pragma once
// The messaging hand-overs as calls on the platform's Java SDK object.
#include <memory>

#include "quorvia-sdk/notifications/INotificationsApi.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidNotificationsApi : public INotificationsApi {
public:
    explicit AndroidNotificationsApi(std::shared_ptr<engine::JavaObject> sdk) : _sdk(std::move(sdk)) {}
    void RegisterNotificationToken(const std::string& notificationToken) override;
    void HandleNotificationEvent(NotificationEvent notificationEvent, const std::string& jsonData) override;

private:
    std::shared_ptr<engine::JavaObject> _sdk;
};

} // namespace quorvia
