#pragma once
// Forwards what AnalyticsService raises to the engine's analytics recorder,
// and hands the signed-in profile's id to it as the external user id, which
// also starts data collection. Made once, after the first scene has loaded,
// on its own object that survives scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/io/Json.h"

namespace virel {

class TesselAnalyticsProvider : public engine::Component {
public:
    static constexpr const char* kObjectName = "TesselAnalyticsProvider";

    // Creates the provider's object; does nothing when one exists already.
    static void Init();

    void Start() override;
    void OnDestroy() override;

    void AnalyticsServiceOnOnEventSend(const std::string& eventName, const engine::Json* parameters);
    void SetUserIdAndStart(const std::string& userId);

    bool IsSubscribed() const { return _subscribed; }

private:
    bool _subscribed = false;
    engine::ListenerId _eventHook = 0;
    engine::ListenerId _userIdHook = 0;
};

} // namespace virel
