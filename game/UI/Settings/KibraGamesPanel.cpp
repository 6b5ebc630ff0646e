/*
 * Opens web addresses and loads the end credits scene from a page of buttons. Serialize reads
 * button paths and addresses, Awake turns the paths into references, and InitialiseOnce, run on
 * the first show, subscribes the presses to the two handlers. Link indexes the button, path,
 * address and field-name arrays alike, so a pressed button leads to its address through its
 * position.
 */
#include "game/UI/Settings/KibraGamesPanel.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Story/CreditsCanvasHandler.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(KibraGamesPanel);

namespace {
// Same order as Link: entry i names the field for _linkPaths[i], so a new link needs its place in
// the enum, here and in kUrlFields.
constexpr const char* kButtonFields[] = {"_customerSupportButton", "_customerLegalButton",  "_socialTwitterButton",
                                         "_socialFacebookButton",  "_socialInstagramButton", "_socialDiscordButton",
                                         "_kibraGamesWebsiteButton"};
constexpr const char* kUrlFields[] = {"_customerSupportURL", "_customerLegalURL",   "_socialTwitterURL",
                                      "_socialFacebookURL",  "_socialInstagramURL", "_discordURL",
                                      "_kibraGamesWebsiteURL"};

// An empty string counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values, which non-ASCII bytes can
// give.
bool IsBlank(const std::string& url) {
    return std::all_of(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
} // namespace

void KibraGamesPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    archive.Field("_creditsButton", _creditsPath);
    for (int i = 0; i < LinkCount; ++i) {
        archive.Field(kButtonFields[i], _linkPaths[i]);
        archive.Field(kUrlFields[i], _urls[i]);
    }
}

void KibraGamesPanel::Awake() {
    SettingsPanel::Awake();
    _creditsButton = ResolveDesignerRef<SettingsUIButton>(*this, _creditsPath, "_creditsButton");
    for (int i = 0; i < LinkCount; ++i) {
        _linkButtons[i] = ResolveDesignerRef<SettingsUIButton>(*this, _linkPaths[i], kButtonFields[i]);
    }
}

void KibraGamesPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    if (_creditsButton) {
        _listeners += _creditsButton->OnButtonPressed.Subscribe([this](SettingsUIButton* b) { OnCreditsPressed(b); });
    }
    for (int i = 0; i < LinkCount; ++i) {
        if (SettingsUIButton* button = _linkButtons[i].get()) {
            _listeners += button->OnButtonPressed.Subscribe([this](SettingsUIButton* b) { OnURLButtonPressed(b); });
            // A build without the address has nothing to open: no button rather than one that does nothing.
            if (i >= Twitter || IsBlank(_urls[i])) {
                // Reached for indices 2 (Twitter) to 6 (Website) whatever their address, but for
                // Support (0) and Legal (1) only when the address is blank.
                button->gameObject()->SetActive(false);
            }
        }
    }
}

void KibraGamesPanel::OnDestroy() {
    // The callbacks hold a raw this, so they are dropped before the panel goes away.
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void KibraGamesPanel::OnURLButtonPressed(SettingsUIButton* button) {
    for (int i = 0; i < LinkCount; ++i) {
        // The null test keeps a null argument from matching a slot whose reference did not
        // resolve, which also yields null.
        if (button == nullptr || _linkButtons[i].get() != button) {
            continue;
        }
        const std::string& url = _urls[i];
        if (IsBlank(url)) {
            VirelLog::Error("URL passed for " + button->gameObject()->name() + " was: \"" + url + "\"");
            return;
        }
        engine::Application::OpenURL(url);
        return;
    }
}

void KibraGamesPanel::OnCreditsPressed(SettingsUIButton*) {
    if (!engine::SceneManager::SceneExists(kCreditsScene)) {
        VirelLog::Error(std::string("The credits scene '") + kCreditsScene + "' does not exist");
        return;
    }
    // The credits then end with a way back to the lobby.
    CreditsCanvasHandler::ArrivedFromLobby = true;
    engine::AsyncOperation* load = engine::SceneManager::LoadSceneAsync(kCreditsScene, engine::LoadSceneMode::Single);
    if (load == nullptr) {
        return;
    }
    // The scene loads in the background but may not take over until activate runs, so the
    // transition can play over the current one.
    load->SetAllowSceneActivation(false);
    // Captures the load operation alone, not this, so it does not depend on the panel still being
    // alive.
    auto activate = [load] { load->SetAllowSceneActivation(true); };
    if (kestrel::Service<TransitionManager>::IsValid()) {
        kestrel::Service<TransitionManager>::Instance()->PlayTransitionOut<BlinkTransition>(activate);
    } else {
        // With no transition to call it, activate has to run here or the loaded scene would stay
        // held back.
        activate();
    }
}

} // namespace virel
