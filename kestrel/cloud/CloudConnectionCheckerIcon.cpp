#include "kestrel/cloud/CloudConnectionCheckerIcon.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Application.h"
#include "engine/ui/UiPath.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/OfflineAccountSystem.h"

namespace kestrel {

void CloudConnectionCheckerIcon::Serialize(engine::Archive& archive) { archive.Field("_image", _imagePath); }

void CloudConnectionCheckerIcon::Awake() {
    if (_image || _imagePath.empty()) {
        return;
    }
    if (engine::Transform* found = engine::UiPath::Resolve(transform(), _imagePath)) {
        _image = found->gameObject();
    }
}

void CloudConnectionCheckerIcon::Update() {
    if (!_image) {
        return;
    }
    CloudService* service = CloudService::Registered();
    IAccount* account = service != nullptr ? service->GetAccountSystem() : nullptr;
    // An offline build never reaches a cloud, so there is nothing to warn about.
    const bool offline = dynamic_cast<OfflineAccountSystem*>(account) != nullptr;
    const bool connected = service != nullptr && service->IsAuthenticated() && engine::Application::internetReachable();
    const bool show = !offline && !connected;
    if (_image->activeSelf() != show) {
        _image->SetActive(show);
    }
}

} // namespace kestrel

using kestrel::CloudConnectionCheckerIcon;
ENGINE_REGISTER_COMPONENT(CloudConnectionCheckerIcon);
