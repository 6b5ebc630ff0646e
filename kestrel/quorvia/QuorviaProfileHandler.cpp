#include "kestrel/quorvia/QuorviaProfileHandler.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "kestrel/cloud/BaseCloudConfig.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/core/D.h"
#include "kestrel/quorvia/QuorviaConfig.h"
#include "kestrel/quorvia/QuorviaSignInReport.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(QuorviaProfileHandler);

void QuorviaProfileHandler::Awake() {
    Service<QuorviaProfileHandler>::Awake();
    engine::DontDestroyOnLoad(gameObject());
    QuorviaSignInReport::Hook();
    QuorviaSignInReport::Profiles().Add(this, [this] { OnProfileSignedIn(); }, engine::ListenerLifetime::Persistent);
}

void QuorviaProfileHandler::Start() {
    if (CloudService* cloud = CloudService::Registered()) {
        cloud->OnAccountChanged().Add(
            this, [this](const std::string& previous, const std::string& next) { OnAccountChanged(previous, next); },
            engine::ListenerLifetime::Persistent);
        _listensToAccounts = true;
    }
    // The platform may have reported before this handler existed.
    if (QuorviaSignInReport::HasReported() && !_isAuthenticated && !_profileReadFailed) {
        OnProfileSignedIn();
    }
}

void QuorviaProfileHandler::OnDestroy() {
    QuorviaSignInReport::Profiles().RemoveAll(this);
    if (_listensToAccounts) {
        if (CloudService* cloud = CloudService::Registered()) {
            cloud->OnAccountChanged().RemoveAll(this);
        }
    }
    Service<QuorviaProfileHandler>::OnDestroy();
}

std::optional<std::string> QuorviaProfileHandler::CurrentProfileCountryCode() const {
    if (!currentProfile) {
        return std::nullopt;
    }
    return currentProfile->PreferredLanguage();
}

void QuorviaProfileHandler::AddProfileChangeReceiver(IQuorviaProfileChangeReceiver* receiver) {
    if (receiver == nullptr ||
        std::find(profileChangeReceivers.begin(), profileChangeReceivers.end(), receiver) != profileChangeReceivers.end()) {
        return;
    }
    profileChangeReceivers.push_back(receiver);
}

void QuorviaProfileHandler::RemoveProfileChangeReceiver(IQuorviaProfileChangeReceiver* receiver) {
    profileChangeReceivers.erase(std::remove(profileChangeReceivers.begin(), profileChangeReceivers.end(), receiver),
                                 profileChangeReceivers.end());
}

void QuorviaProfileHandler::SetQuorviaLocale(const std::string& languageCode) {
    if (currentProfile && !languageCode.empty()) {
        quorvia::QuorviaGamesSdk::Instance().ProfilesApi().SetPreferredLanguage(languageCode);
    }
}

void QuorviaProfileHandler::ResetPreferredLocale() {
    if (currentProfile) {
        quorvia::QuorviaGamesSdk::Instance().ProfilesApi().ResetPreferredLanguage();
    }
}

void QuorviaProfileHandler::OnProfileSignedIn() {
    const quorvia::QuorviaResult<std::shared_ptr<quorvia::CurrentProfile>> reply =
        quorvia::QuorviaGamesSdk::Instance().ProfilesApi().GetCurrentProfile();
    _isAuthenticated = false;
    if (reply.Error() || !reply.Data() || !*reply.Data()) {
        const int code = reply.Error() ? reply.Error()->code : 0;
        const std::string message = reply.Error() ? reply.Error()->message.value_or(std::string()) : std::string();
        D::Error("QuorviaProfileHandler: the current profile could not be read; going on offline.", code, message);
        _profileReadFailed = true;
        _onProfileReadFailed.Invoke(code, message);
        return;
    }
    _profileReadFailed = false;
    currentProfile = *reply.Data();
    _isAuthenticated = true;

    std::string newId = currentProfile->PlayerID();
    CloudService* cloud = CloudService::Registered();
    const auto* config = cloud ? dynamic_cast<const QuorviaConfig*>(cloud->GetComponentData<BaseCloudConfig>()) : nullptr;
    if (config && config->useObsoleteGamerProfileId) {
        // An empty legacy id would make every such profile one player: the player id stands in.
        const auto legacy = currentProfile->GetLegacyGamerProfileID();
        if (legacy.Data() && !legacy.Data()->empty()) {
            newId = *legacy.Data();
        }
    }
    const bool startDue = !_currentPlayerId || *_currentPlayerId != newId;
    const bool stopDue = _currentPlayerId && *_currentPlayerId != newId;
    _currentPlayerId = newId;
    if (engine::PlayerPrefs::GetString(GamerIdPreferenceKey) != newId || !engine::PlayerPrefs::HasKey(GamerIdPreferenceKey)) {
        engine::PlayerPrefs::SetString(GamerIdPreferenceKey, newId);
        engine::PlayerPrefs::Save();
    }

    _onAuthenticated.Invoke(newId);
    // Walked by index: a receiver added during a pass is called in the same pass.
    if (stopDue) {
        for (std::size_t i = 0; i < profileChangeReceivers.size(); ++i) {
            profileChangeReceivers[i]->StopAnalytics();
        }
    }
    if (startDue) {
        for (std::size_t i = 0; i < profileChangeReceivers.size(); ++i) {
            profileChangeReceivers[i]->StartAnalytics(newId);
        }
    }
    const std::string language = currentProfile->PreferredLanguage();
    for (std::size_t i = 0; i < profileChangeReceivers.size(); ++i) {
        profileChangeReceivers[i]->ProfileLocaleChanged(language);
    }
}

void QuorviaProfileHandler::OnAccountChanged(const std::string& previousAccountId, const std::string& newAccountId) {
    if (previousAccountId.empty()) {
        return;
    }
    for (std::size_t i = 0; i < profileChangeReceivers.size(); ++i) {
        profileChangeReceivers[i]->ProfileChanged(newAccountId, previousAccountId);
    }
}

} // namespace kestrel
