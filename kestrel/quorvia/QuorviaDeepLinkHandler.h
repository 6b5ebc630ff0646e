#pragma once
// Keeps the last link the game was opened with. A link can carry tokens, so it is never logged.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kestrel {

class QuorviaDeepLinkHandler : public engine::Component {
public:
    static QuorviaDeepLinkHandler* Instance() { return _instance.get(); }

    void Awake() override;
    void OnDestroy() override;
    const std::string& deeplinkURL() const { return _deeplinkURL; }

    void onDeepLinkActivated(const std::string& url);

private:
    static inline engine::Ref<QuorviaDeepLinkHandler> _instance;
    std::string _deeplinkURL;
    bool _listening = false;
};

} // namespace kestrel
