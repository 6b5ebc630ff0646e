#include "engine/platform/DesktopNotifier.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"

namespace engine {

namespace {

std::mutex g_mutex;
std::vector<DesktopNotifier::Channel> g_channels;
std::vector<DesktopNotifier::Notification> g_scheduled;

// Called with the lock held.
void WriteFile() {
    Json document = Json::object();
    Json channels = Json::array();
    for (const DesktopNotifier::Channel& channel : g_channels) {
        channels.push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
    }
    Json scheduled = Json::array();
    for (const DesktopNotifier::Notification& notification : g_scheduled) {
        scheduled.push_back({{"id", notification.id},
                             {"channel", notification.channelId},
                             {"title", notification.title},
                             {"text", notification.text},
                             {"pushTime", DesktopNotifier::FormatTime(notification.pushTime)}});
    }
    document["channels"] = std::move(channels);
    document["scheduled"] = std::move(scheduled);
    if (!FileUtil::WriteFileAtomic(DesktopNotifier::filePath(), document.dump(2) + "\n")) {
        Debug::LogError("DesktopNotifier: the schedule could not be written to " + DesktopNotifier::filePath());
    }
}

} // namespace

std::string DesktopNotifier::filePath() { return Application::persistentDataPath() + "/notifications.json"; }

std::string DesktopNotifier::FormatTime(std::chrono::local_seconds time) {
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss<std::chrono::seconds> clock{time - days};
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

void DesktopNotifier::RegisterChannel(const Channel& channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = std::find_if(g_channels.begin(), g_channels.end(), [&](const Channel& c) { return c.id == channel.id; });
    if (found != g_channels.end()) {
        *found = channel;
    } else {
        g_channels.push_back(channel);
    }
    WriteFile();
}

bool DesktopNotifier::Schedule(const Notification& notification) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (std::none_of(g_channels.begin(), g_channels.end(),
                     [&](const Channel& c) { return c.id == notification.channelId; })) {
        Debug::LogError("DesktopNotifier: no channel '" + notification.channelId + "'; the notification is not scheduled");
        return false;
    }
    auto found = std::find_if(g_scheduled.begin(), g_scheduled.end(),
                              [&](const Notification& n) { return n.id == notification.id; });
    if (found != g_scheduled.end()) {
        *found = notification;
    } else {
        g_scheduled.push_back(notification);
    }
    WriteFile();
    return true;
}

void DesktopNotifier::CancelAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_scheduled.clear();
    WriteFile();
}

std::vector<DesktopNotifier::Notification> DesktopNotifier::Scheduled() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_scheduled;
}

std::vector<DesktopNotifier::Channel> DesktopNotifier::Channels() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_channels;
}

void DesktopNotifier::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_channels.clear();
    g_scheduled.clear();
}

} // namespace engine
