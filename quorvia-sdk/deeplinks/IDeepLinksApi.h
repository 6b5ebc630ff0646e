#pragma once
// Tells the platform about a deep link the game was opened with and whether the
// game acted on it. A link can carry tokens, so only its length is logged.
#include <string>

#include "quorvia-sdk/QvLog.h"

namespace quorvia {

class IDeepLinksApi {
public:
    virtual ~IDeepLinksApi() = default;
    virtual void HandleDeepLink(const std::string& deepLinkUrl, bool processedByGame) = 0;
};

// "[n characters]" for a link: what the log may show of it.
std::string DescribeDeepLink(const std::string& url);

// Off the platform: the hand-over is only logged.
class NoOpDeepLinksApi : public IDeepLinksApi {
public:
    void HandleDeepLink(const std::string& deepLinkUrl, bool) override {
        QvLog::Log("HandleDeepLink: " + DescribeDeepLink(deepLinkUrl));
    }
};

} // namespace quorvia
