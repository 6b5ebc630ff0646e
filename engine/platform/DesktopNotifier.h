#pragma once
// The device's notification service on the desktop: reminders are scheduled
// on a channel at a local date and time, replacing one of the same id. There is
// no phone to show them, so the schedule is kept where a person or a test can
// read it: in memory and as JSON in <persistentDataPath>/notifications.json.
#include <chrono>
#include <string>
#include <vector>

namespace engine {

class DesktopNotifier {
public:
    struct Channel {
        std::string id;
        std::string name;
        std::string description;
    };
    struct Notification {
        int id = 0;
        std::string channelId;
        std::string title;
        std::string text;
        std::chrono::local_seconds pushTime{};
    };

    static void RegisterChannel(const Channel& channel);
    // Replaces the notification of the same id; a channel that was never registered is logged and refused.
    static bool Schedule(const Notification& notification);
    static void CancelAll();
    static std::vector<Notification> Scheduled();
    static std::vector<Channel> Channels();
    static std::string filePath();
    // "YYYY-MM-DDTHH:MM:SS", the form the file keeps.
    static std::string FormatTime(std::chrono::local_seconds time);
    static void ResetForTests();
};

} // namespace engine
