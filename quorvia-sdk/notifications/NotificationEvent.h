#pragma once

namespace quorvia {

enum class NotificationEvent { Received = 0, Presented = 1, Acknowledged = 2, Dismissed = 3, Ignored = 4, Scheduled = 5 };

// "Received", ...; "Unknown" for a value outside the list.
const char* NotificationEventName(NotificationEvent event);

} // namespace quorvia
