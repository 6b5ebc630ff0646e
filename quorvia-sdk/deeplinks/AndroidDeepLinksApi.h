#pragma once
// The deep-link hand-over as a call on the platform's Java SDK object.
#include <memory>

#include "quorvia-sdk/deeplinks/IDeepLinksApi.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidDeepLinksApi : public IDeepLinksApi {
public:
    explicit AndroidDeepLinksApi(std::shared_ptr<engine::JavaObject> sdk) : _sdk(std::move(sdk)) {}
    void HandleDeepLink(const std::string& deepLinkUrl, bool processedByGame) override;

private:
    std::shared_ptr<engine::JavaObject> _sdk;
};

} // namespace quorvia
