#include "engine/platform/DeepLinks.h"

namespace engine {

namespace {

std::string& Opening() {
    static std::string url;
    return url;
}

} // namespace

const std::string& DeepLinks::OpeningUrl() { return Opening(); }

void DeepLinks::SetOpeningUrl(std::string url) { Opening() = std::move(url); }

Event<const std::string&>& DeepLinks::OnDeepLinkActivated() {
    static Event<const std::string&> event;
    return event;
}

void DeepLinks::Activate(const std::string& url) {
    Opening() = url;
    OnDeepLinkActivated().Invoke(url);
}

} // namespace engine
