#include "quorvia-sdk/deeplinks/AndroidDeepLinksApi.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

std::string DescribeDeepLink(const std::string& url) { return "[" + std::to_string(url.size()) + " characters]"; }

void AndroidDeepLinksApi::HandleDeepLink(const std::string& deepLinkUrl, bool processedByGame) {
    QvLog::Log("Android HandleDeepLink:" + DescribeDeepLink(deepLinkUrl) + " processedByGame:" +
               (processedByGame ? "True" : "False"));
    const engine::JavaCallResult sent = _sdk ? _sdk->Call("handleDeepLink", {deepLinkUrl, processedByGame})
                                             : engine::JavaCallResult::Failure("no SDK object");
    if (!sent.ok) {
        QvLog::Log("handleDeepLink failed: " + sent.error);
    }
}

} // namespace quorvia
