#pragma once
// The sign-in splash: activates the platform SDK's object, fades the logo,
// waits for the localisation, loads the settings, starts the cloud sign-in and
// waits for a signed-in profile and the save record, then hands over to the
// lobby. Every wait is bounded: a platform that never answers, a profile that
// cannot be read or a record that never arrives is logged and the splash goes
// on (offline, or with the copy on this device), so it cannot hang.
//
// Designer fields: "_quorviaImage" (path to the logo's image), "_loadingText"
// (path to the loading indicator), "_quorviaSdk" (path to the SDK's object), and the
// real-time bounds of the waits: "_localisationWaitSeconds" (5), "_signInWaitSeconds" (15),
// "_saveWaitSeconds" (20).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"

namespace engine {
class GameObject;
namespace ui {
class Graphic;
}
} // namespace engine

namespace virel {

class QuorviaLogin : public engine::Component {
public:
    static constexpr const char* FIRST_TIME_LOAD = "FirstTimeLoad";

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CloudSaveDataLoaded();
    // Nothing on this platform.
    static void SetIOSHomeButtonBehavior() {}

    bool SaveDataLoaded() const { return _saveDataLoaded; }
    void SetSignInWaitSeconds(float seconds) { _signInWaitSeconds = seconds; }
    void SetSaveWaitSeconds(float seconds) { _saveWaitSeconds = seconds; }
    // The splash has handed over (to the lobby, or to an account switch that took the lead).
    bool Finished() const { return _finished; }

private:
    engine::Routine QuorviaSplashScreen();
    void ActivatePlatformSdk();

    std::string _quorviaImagePath;
    std::string _loadingTextPath;
    std::string _quorviaSdkPath;
    engine::Ref<engine::ui::Graphic> _quorviaImage;
    engine::Ref<engine::GameObject> _loadingText;
    engine::Ref<engine::GameObject> _quorviaSdk;
    float _localisationWaitSeconds = 5.0f;
    float _signInWaitSeconds = 15.0f;
    float _saveWaitSeconds = 20.0f;
    bool _saveDataLoaded = false;
    bool _finished = false;
    engine::Subscription _saveUpdate;
};

} // namespace virel
