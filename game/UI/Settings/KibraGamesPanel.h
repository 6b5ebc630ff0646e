#pragma once
// The studio page: the end credits and the support and legal pages. The social
// and website buttons are wired but hidden. An address opens in the web browser;
// an empty or blank one is logged and nothing opens.
//
// Designer fields: those of SettingsPanel; paths "_creditsButton",
// "_customerSupportButton", "_customerLegalButton", "_socialTwitterButton",
// "_socialFacebookButton", "_socialInstagramButton", "_socialDiscordButton",
// "_kibraGamesWebsiteButton"; addresses "_customerSupportURL", "_customerLegalURL",
// "_socialTwitterURL", "_socialFacebookURL", "_socialInstagramURL", "_discordURL",
// "_kibraGamesWebsiteURL".
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class KibraGamesPanel : public SettingsPanel {
public:
    static constexpr const char* kCreditsScene = "EndCredits";

    void InitialiseOnce() override;
    void OnCreditsPressed(SettingsUIButton* button);
    void OnURLButtonPressed(SettingsUIButton* button);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    enum Link { Support, Legal, Twitter, Facebook, Instagram, Discord, Website, LinkCount };

    engine::Ref<SettingsUIButton> _creditsButton;
    engine::Ref<SettingsUIButton> _linkButtons[LinkCount];
    std::string _urls[LinkCount];
    std::string _creditsPath;
    std::string _linkPaths[LinkCount];
    engine::SubscriptionList _listeners;
};

} // namespace virel
