#include "kestrel/quorvia/SampleQuorviaLogin.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/quorvia/CanvasGroupFader.h"
#include "kestrel/quorvia/QuorviaProfileHandler.h"

namespace kestrel {

void SampleQuorviaLogin::Serialize(engine::Archive& archive) { archive.Field("canvasGroupFader", _canvasGroupFaderPath); }

void SampleQuorviaLogin::Awake() {
    engine::Transform* found = engine::UiPath::Resolve(transform(), _canvasGroupFaderPath);
    canvasGroupFader = found != nullptr ? found->gameObject()->GetComponent<CanvasGroupFader>() : nullptr;
    if (!canvasGroupFader) {
        engine::Debug::LogError("SampleQuorviaLogin: canvasGroupFader '" + _canvasGroupFaderPath + "' names no fader", this);
    }
}

void SampleQuorviaLogin::Start() { StartCoroutine(Splash()); }

engine::Routine SampleQuorviaLogin::Splash() {
    if (canvasGroupFader) {
        co_await canvasGroupFader->StartFade();
    }
    _splashDone = true;
}

void SampleQuorviaLogin::OnAuthenticated(ResultCode, const AuthenticationResponseData&) {
    CloudService* cloud = CloudService::Registered();
    ISaveSlotSystem* slots = cloud != nullptr ? cloud->GetSaveSlots() : nullptr;
    if (slots == nullptr) {
        engine::Debug::LogWarning("SampleQuorviaLogin: no save-slot system to sync", this);
        return;
    }
    engine::Ref<SampleQuorviaLogin> self(this);
    slots->SyncSlots([self, slots](ResultCode, const std::vector<std::string>&) {
        if (!self) {
            return;
        }
        const std::vector<std::shared_ptr<ISaveSlot>> all = slots->SaveSlots();
        if (!all.empty()) {
            slots->GetData(all.front().get(), 0);
            self->_readFirstSlot = true;
        }
    });
}

void SampleQuorviaLogin::SubscribeOnce() {
    if (!Service<QuorviaProfileHandler>::IsValid()) {
        return;
    }
    _authenticated = Service<QuorviaProfileHandler>::Instance()->OnAuthenticated().Subscribe(
        [this](const std::string& playerID) { AuthenticatedDelegate(playerID); });
}

void SampleQuorviaLogin::AuthenticatedDelegate(const std::string&) { _authenticated.Reset(); }

} // namespace kestrel

using kestrel::SampleQuorviaLogin;
ENGINE_REGISTER_COMPONENT(SampleQuorviaLogin);
