#include "game/MetaGame/QuorviaLogin.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/ApplicationStartHandler.h"
#include "game/MetaGame/CloudAccountChangeListener.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/quorvia/QuorviaProfileHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(QuorviaLogin);

namespace {

SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

// A wait on `done` that gives up after `seconds` of real time, since what it waits on (the platform, the
// disk) answers in real time however fast the frames go; *inTime tells whether it was done.
engine::Routine WaitBounded(std::function<bool()> done, float seconds, bool* inTime) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
    co_await engine::WaitUntil([&done, deadline] { return done() || Clock::now() >= deadline; });
    *inTime = done();
}

int SwitchesStarted() {
    return kestrel::Service<CloudAccountChangeListener>::IsValid()
               ? kestrel::Service<CloudAccountChangeListener>::Instance()->SwitchesStarted()
               : 0;
}

} // namespace

void QuorviaLogin::Serialize(engine::Archive& archive) {
    archive.Field("_quorviaImage", _quorviaImagePath);
    archive.Field("_loadingText", _loadingTextPath);
    archive.Field("_quorviaSdk", _quorviaSdkPath);
    archive.Field("_localisationWaitSeconds", _localisationWaitSeconds);
    archive.Field("_signInWaitSeconds", _signInWaitSeconds);
    archive.Field("_saveWaitSeconds", _saveWaitSeconds);
}

void QuorviaLogin::Awake() {
    auto resolve = [this](const std::string& path) -> engine::GameObject* {
        if (path.empty()) {
            return nullptr;
        }
        engine::Transform* found = engine::UiPath::Resolve(transform(), path);
        if (found == nullptr) {
            VirelLog::Error("QuorviaLogin: no object at '" + path + "'");
            return nullptr;
        }
        return found->gameObject();
    };
    if (engine::GameObject* logo = resolve(_quorviaImagePath)) {
        _quorviaImage = engine::Ref<engine::ui::Graphic>(logo->GetComponent<engine::ui::Graphic>());
    }
    _loadingText = engine::Ref<engine::GameObject>(resolve(_loadingTextPath));
    _quorviaSdk = engine::Ref<engine::GameObject>(resolve(_quorviaSdkPath));
}

void QuorviaLogin::Start() {
    if (engine::GameObject* loading = _loadingText.get()) {
        loading->SetActive(false);
    }
    StartCoroutine(QuorviaSplashScreen());
}

void QuorviaLogin::OnDestroy() { _saveUpdate.Reset(); }

void QuorviaLogin::CloudSaveDataLoaded() {
    _saveUpdate.Reset();
    _saveDataLoaded = true;
}

void QuorviaLogin::ActivatePlatformSdk() {
    engine::GameObject* sdk = _quorviaSdk.get();
    if (sdk == nullptr) {
        return;
    }
    // Its components hand the platform's answers to the game every frame, long after the splash is gone.
    if (sdk->transform()->parent() != nullptr) {
        sdk->transform()->SetParent(nullptr);
    }
    engine::DontDestroyOnLoad(sdk);
    sdk->SetActive(true);
}

engine::Routine QuorviaLogin::QuorviaSplashScreen() {
    // The platform may report a different account as soon as its SDK runs, before the splash asks.
    const int switchesBefore = SwitchesStarted();
    ActivatePlatformSdk();
    co_await engine::WaitForSeconds{1.0f};

    const float start = engine::Time::time();
    const float end = start + 1.0f;
    while (engine::Time::time() < end) {
        if (engine::ui::Graphic* logo = _quorviaImage.get()) {
            logo->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f - std::clamp(engine::Time::time() - start, 0.0f, 1.0f)));
        }
        co_await engine::NextFrame{};
    }
    if (engine::ui::Graphic* logo = _quorviaImage.get()) {
        logo->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    }

    bool inTime = false;
    co_await WaitBounded([] { return !engine::LocalizationSettings::AvailableLocales().empty(); },
                         _localisationWaitSeconds, &inTime);
    if (!inTime) {
        VirelLog::Error("QuorviaLogin: the localisation has no locales; going on in the default language");
    }

    SettingsPref::Load();
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        VirelLog::Error("QuorviaLogin: there is no save game manager; the game cannot go on from the splash");
        co_return;
    }
    _saveUpdate = saves->OnSaveGameUpdateReceived.Subscribe([this] { CloudSaveDataLoaded(); });
    saves->AuthenticateCloud(false);

    bool signedIn = false;
    if (!kestrel::Service<kestrel::QuorviaProfileHandler>::IsValid()) {
        VirelLog::Error("QuorviaLogin: there is no profile handler; going on without a signed-in profile");
    } else {
        auto* profiles = kestrel::Service<kestrel::QuorviaProfileHandler>::Instance();
        co_await WaitBounded([profiles] { return profiles->IsAuthenticated() || profiles->HasProfileReadFailed(); },
                             _signInWaitSeconds, &inTime);
        if (!inTime) {
            VirelLog::Error("QuorviaLogin: the platform reported no signed-in profile in time; going on offline");
        }
        signedIn = profiles->IsAuthenticated();
    }

    if (engine::GameObject* loading = _loadingText.get()) {
        loading->SetActive(true);
    }
    // Without a profile the cloud may never answer: the copy on this device is read at once if it has not.
    co_await WaitBounded([this] { return _saveDataLoaded; }, signedIn ? _saveWaitSeconds : 0.0f, &inTime);
    if (!inTime && Saves() != nullptr && !Saves()->IsReady()) {
        VirelLog::Error("QuorviaLogin: the save record did not arrive in time; reading the copy on this device");
        Saves()->ReloadSaveFromDisk();
    }

    _finished = true;
    if (SwitchesStarted() != switchesBefore) {
        // Another account signed in meanwhile: its switch chooses between the lobby and the tutorial.
        co_return;
    }
    ApplicationStartHandler::VirelStartSequence();
}

} // namespace virel
