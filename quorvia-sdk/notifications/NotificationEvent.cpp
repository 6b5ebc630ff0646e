#include "quorvia-sdk/notifications/NotificationEvent.h"

namespace quorvia {

const char* NotificationEventName(NotificationEvent event) {
    switch (event) {
        case NotificationEvent::Received: return "Received";
        case NotificationEvent::Presented: return "Presented";
        case NotificationEvent::Acknowledged: return "Acknowledged";
        case NotificationEvent::Dismissed: return "Dismissed";
        case NotificationEvent::Ignored: return "Ignored";
        case NotificationEvent::Scheduled: return "Scheduled";
    }
    return "Unknown";
}

} // namespace quorvia
