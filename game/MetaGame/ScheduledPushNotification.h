#pragma once
// Prepares a reminder for every challenge that is not released yet and hands it
// to the device's notification service for the challenge's unlock date. The
// reminders are refreshed once the first save record is ready, after every
// change of language and when the game has been finished.
//
// Designer fields: the ten localised texts below ({"table", "key"}; the ability
// and memoria ones hold "{name}"), and the asset names "_challengeDefinitions",
// "_memoriaDefinitions" and "_abilityDefinitions".
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"

namespace virel {

class AbilityDefinitions;
class ChallengeDefinition;
class ChallengeDefinitions;
class MemoriaDefinitions;

class ScheduledPushNotification : public engine::Component {
public:
    static constexpr const char* CHANNEL_ID = "default";
    static constexpr const char* CHANNEL_NAME = "General";
    static constexpr const char* CHANNEL_DESC = "General Notifications";

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void HandleOnLocaleChanged();
    void RefreshAllNotifications();
    // Runs to its end at once.
    void Refresh();

    std::string GetTitleForChallenge(const ChallengeDefinition& challenge, bool hasFinishedGame) const;
    std::string GetMainForChallenge(const ChallengeDefinition& challenge, bool hasFinishedGame) const;
    // Hands the reminder to the desktop notifier on the "default" channel.
    void ScheduleNotification(const std::string& title, const std::string& text, int id,
                              std::chrono::local_seconds pushTime);

    void SetChallengeDefinitions(std::shared_ptr<const virel::ChallengeDefinitions> value) { _challenges = std::move(value); }

private:
    struct Texts {
        engine::LocalizedString challengeNormal;
        engine::LocalizedString challengeWithAbility;
        engine::LocalizedString challengeWithMemoria;
        engine::LocalizedString justAbility;
        engine::LocalizedString justMemoria;
    };
    std::string TextFor(const Texts& texts, const ChallengeDefinition& challenge, bool hasFinishedGame,
                        bool title) const;
    std::string AbilityName(const ChallengeDefinition& challenge) const;
    std::string MemoriaName(const ChallengeDefinition& challenge) const;
    void OnFirstRecordReady();

    Texts _titles;
    Texts _mains;
    std::string _challengeDefinitionsAsset;
    std::string _memoriaDefinitionsAsset;
    std::string _abilityDefinitionsAsset;
    std::shared_ptr<const virel::ChallengeDefinitions> _challenges;
    std::shared_ptr<const virel::MemoriaDefinitions> _memoria;
    std::shared_ptr<const virel::AbilityDefinitions> _abilities;
    engine::SubscriptionList _subscriptions;
    bool _started = false;
};

} // namespace virel
