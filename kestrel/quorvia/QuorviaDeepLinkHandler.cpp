#include "kestrel/quorvia/QuorviaDeepLinkHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DeepLinks.h"
#include "kestrel/core/D.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(QuorviaDeepLinkHandler);

void QuorviaDeepLinkHandler::Awake() {
    D::Log("QuorviaDeepLinkHandler awake");
    if (_instance && _instance.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    _instance = engine::Ref<QuorviaDeepLinkHandler>(this);
    engine::DeepLinks::OnDeepLinkActivated().Add(this, [this](const std::string& url) { onDeepLinkActivated(url); },
                                                 engine::ListenerLifetime::Persistent);
    _listening = true;
    const std::string& opening = engine::DeepLinks::OpeningUrl();
    if (opening.empty()) {
        _deeplinkURL = "[none]";
    } else {
        onDeepLinkActivated(opening);
    }
    engine::DontDestroyOnLoad(gameObject());
}

void QuorviaDeepLinkHandler::OnDestroy() {
    if (_listening) {
        engine::DeepLinks::OnDeepLinkActivated().RemoveAll(this);
    }
    if (_instance.get() == this) {
        _instance.reset();
    }
}

void QuorviaDeepLinkHandler::onDeepLinkActivated(const std::string& url) {
    _deeplinkURL = url;
    D::Log("QuorviaDeepLinkHandler received a deep link of", url.size(), "characters");
}

} // namespace kestrel
