#pragma once
// The platform adapter's sample login screen: a splash logo that fades out,
// and the shape of what a game does once the player is authenticated (sync the
// save slots, then read the first slot's first file).
//
// Designer field: "canvasGroupFader" (path to the logo's CanvasGroupFader).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "kestrel/cloud/AuthenticationResponseData.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

class CanvasGroupFader;

class SampleQuorviaLogin : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;

    void OnAuthenticated(ResultCode result, const AuthenticationResponseData& responseData);
    // Subscribed once to the profile handler's authentication: it unsubscribes itself.
    void AuthenticatedDelegate(const std::string& playerID);
    void SubscribeOnce();

    bool splashDone() const { return _splashDone; }
    // The first slot's first file was read after the last sync.
    bool readFirstSlot() const { return _readFirstSlot; }

private:
    engine::Routine Splash();

    std::string _canvasGroupFaderPath;
    engine::Ref<CanvasGroupFader> canvasGroupFader;
    engine::Subscription _authenticated;
    bool _splashDone = false;
    bool _readFirstSlot = false;
};

} // namespace kestrel
