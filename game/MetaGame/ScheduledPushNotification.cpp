/*
 * Schedules one desktop reminder for each challenge that is still locked, can be unlocked and
 * suits the player's progress. Awake loads the definitions and registers the channel; Start then
 * waits for the save record, because the choice of challenges and wording depends on whether the
 * game is finished. The first ready record triggers a refresh and the subscriptions, after which a
 * language change or a finished game rebuilds the whole schedule. Each refresh picks title and
 * body through the same selection, fed with two parallel sets of texts, and puts the ability or
 * memoria name into them.
 */
#include "game/MetaGame/ScheduledPushNotification.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/platform/DesktopNotifier.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ScheduledPushNotification);

namespace {

// Puts the name in place of every placeholder. The search resumes behind the inserted name, so a
// name that itself contains the placeholder can't loop forever. With "Echo", "{name} joins {name}"
// is replaced at 0, searched again from 4, replaced at 11 and ends as "Echo joins Echo".
std::string Replace(std::string text, const std::string& name) {
    static const std::string placeholder = "{name}";
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + name.size())) {
        text.replace(at, placeholder.size(), name);
    }
    return text;
}

} // namespace

// Titles and bodies are stored under flat keys but held in two groups of the same shape, which
// lets TextFor work on either one.
void ScheduledPushNotification::Serialize(engine::Archive& archive) {
    archive.Field("_titleChallengeNormal", _titles.challengeNormal);
    archive.Field("_mainChallengeNormal", _mains.challengeNormal);
    archive.Field("_titleChallengeWithAbility", _titles.challengeWithAbility);
    archive.Field("_mainChallengeWithAbility", _mains.challengeWithAbility);
    archive.Field("_titleChallengeWithMemoria", _titles.challengeWithMemoria);
    archive.Field("_mainChallengeWithMemoria", _mains.challengeWithMemoria);
    archive.Field("_titleJustAbility", _titles.justAbility);
    archive.Field("_mainJustAbility", _mains.justAbility);
    archive.Field("_titleJustMemoria", _titles.justMemoria);
    archive.Field("_mainJustMemoria", _mains.justMemoria);
    archive.Field("_challengeDefinitions", _challengeDefinitionsAsset);
    archive.Field("_memoriaDefinitions", _memoriaDefinitionsAsset);
    archive.Field("_abilityDefinitions", _abilityDefinitionsAsset);
}

void ScheduledPushNotification::Awake() {
    // Only a root object is kept across scene loads here; a child is left to the lifetime of its
    // parent.
    if (transform()->parent() == nullptr) {
        engine::DontDestroyOnLoad(gameObject());
    }
    // Definitions that are already set are kept.
    if (_challenges == nullptr) {
        _challenges = ChallengeDefinitions::Load(
            _challengeDefinitionsAsset.empty() ? ChallengeDefinitions::kDefaultAsset : _challengeDefinitionsAsset);
    }
    // Unlike the other two assets, this one has no default: with an empty name nothing is loaded
    // here, and MemoriaName falls back to the enum's name if there are no definitions.
    if (!_memoriaDefinitionsAsset.empty()) {
        _memoria = MemoriaDefinitions::Load(_memoriaDefinitionsAsset);
    }
    _abilities = AbilityDefinitions::Load(
        _abilityDefinitionsAsset.empty() ? AbilityDefinitions::kDefaultAsset : _abilityDefinitionsAsset);
    engine::DesktopNotifier::RegisterChannel({CHANNEL_ID, CHANNEL_NAME, CHANNEL_DESC});
}

void ScheduledPushNotification::Start() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        VirelLog::Error("ScheduledPushNotification: no save game manager; no reminders are scheduled");
        return;
    }
    // The action may run much later, when a load completes, so it holds a Ref and checks it
    // instead of capturing this, which could be destroyed by then.
    engine::Ref<ScheduledPushNotification> self(this);
    kestrel::Service<SaveGameManager>::Instance()->ReturnWhenReady([self] {
        if (ScheduledPushNotification* notifier = self.get()) {
            notifier->OnFirstRecordReady();
        }
    });
}

void ScheduledPushNotification::OnFirstRecordReady() {
    // Guards against a second run, which would subscribe the handlers twice.
    if (_started) {
        return;
    }
    _started = true;
    Refresh();
    // Texts are resolved to plain strings when they are scheduled, so pending reminders keep the
    // old language until they are rebuilt.
    _subscriptions += engine::LocalizationSettings::SelectedLocaleChanged().SubscribePersistent(
        [this](const engine::Locale&) { HandleOnLocaleChanged(); });
    // Finishing the game changes both which challenges get a reminder and which wording they use.
    _subscriptions += RunManager::OnFinishedGame.SubscribePersistent([this] { RefreshAllNotifications(); });
}

// The handlers capture this directly, so they must be dropped before the component goes away.
void ScheduledPushNotification::OnDestroy() { _subscriptions.Clear(); }

void ScheduledPushNotification::HandleOnLocaleChanged() { Refresh(); }
void ScheduledPushNotification::RefreshAllNotifications() { Refresh(); }

void ScheduledPushNotification::Refresh() {
    // Without the service or a loaded record the player counts as not having finished.
    const bool hasFinishedGame = kestrel::Service<SaveGameManager>::IsValid() &&
                                 kestrel::Service<SaveGameManager>::Instance()->GetPlayerFinishedGame();
    // A refresh replaces the whole schedule, so a challenge released since loses its reminder.
    engine::DesktopNotifier::CancelAll();
    for (const ChallengeSet& set : _challenges->ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            if (challenge->IsUnlocked || !challenge->CanUnlock) {
                continue;
            }
            // Before the game is finished, a reminder is made only for a challenge tied to an
            // ability or memoria. Custom texts don't lift this rule.
            if (!hasFinishedGame && challenge->Ability == AbilityTypes::None && challenge->Memoria == MemoriaTypes::None) {
                continue;
            }
            // The challenge's number becomes the notification id.
            ScheduleNotification(GetTitleForChallenge(*challenge, hasFinishedGame),
                                 GetMainForChallenge(*challenge, hasFinishedGame), challenge->Number,
                                 challenge->GetUnlockDate());
        }
    }
}

// Reads the display name from the ability's template description: the first AbilityComposition
// component whose abilityName is an object supplies it. A missing template, field or object is
// logged, and the enum's name is returned so the reminder still has a name.
std::string ScheduledPushNotification::AbilityName(const ChallengeDefinition& challenge) const {
    const std::string* templateName = _abilities != nullptr ? _abilities->FindTemplate(challenge.Ability) : nullptr;
    const engine::TemplateAsset* asset = templateName != nullptr ? engine::Templates::Find(*templateName) : nullptr;
    if (asset != nullptr && asset->description.contains("components")) {
        for (const engine::Json& component : asset->description["components"]) {
            if (component.value("type", "") != "AbilityComposition") {
                continue;
            }
            const engine::Json* name = nullptr;
            if (component.contains("fields") && component["fields"].contains("_uiAbilityDescription")) {
                const engine::Json& description = component["fields"]["_uiAbilityDescription"];
                if (description.contains("abilityName")) {
                    name = &description["abilityName"];
                }
            }
            if (name != nullptr && name->is_object()) {
                return name->get<engine::LocalizedString>().GetLocalizedString();
            }
        }
    }
    VirelLog::Error("ScheduledPushNotification: no localised name for the ability of challenge " +
                    challenge.UnlockKey);
    return ToString(challenge.Ability);
}

std::string ScheduledPushNotification::MemoriaName(const ChallengeDefinition& challenge) const {
    const MemoriaDefinition* memoria = _memoria != nullptr ? _memoria->GetMemoria(challenge.Memoria) : nullptr;
    if (memoria == nullptr) {
        VirelLog::Error("ScheduledPushNotification: no localised name for the memoria of challenge " +
                        challenge.UnlockKey);
        return ToString(challenge.Memoria);
    }
    return memoria->Name.GetLocalizedString();
}

// Chooses one text in a fixed order: custom, ability, memoria, normal. A challenge with both an
// ability and a memoria therefore names only the ability. For example, a title for a finished
// player and an ability challenge comes from challengeWithAbility in _titles; before the finish it
// comes from justAbility.
std::string ScheduledPushNotification::TextFor(const Texts& texts, const ChallengeDefinition& challenge,
                                               bool hasFinishedGame, bool title) const {
    if (challenge.UseCustomPushNotification) {
        const std::string& key = title ? (hasFinishedGame ? challenge.CustomPushTitle_GameFinished
                                                          : challenge.CustomPushTitle_GameNotFinished)
                                       : (hasFinishedGame ? challenge.CustomPushMain_GameFinished
                                                          : challenge.CustomPushMain_GameNotFinished);
        return key;
    }
    if (challenge.Ability != AbilityTypes::None) {
        const engine::LocalizedString& text = hasFinishedGame ? texts.challengeWithAbility : texts.justAbility;
        return Replace(text.GetLocalizedString(), AbilityName(challenge));
    }
    if (challenge.Memoria != MemoriaTypes::None) {
        const engine::LocalizedString& text = hasFinishedGame ? texts.challengeWithMemoria : texts.justMemoria;
        return Replace(text.GetLocalizedString(), MemoriaName(challenge));
    }
    // Refresh gets here only for a finished game, since it skips challenges without ability and
    // memoria before that.
    return texts.challengeNormal.GetLocalizedString();
}

std::string ScheduledPushNotification::GetTitleForChallenge(const ChallengeDefinition& challenge,
                                                            bool hasFinishedGame) const {
    return TextFor(_titles, challenge, hasFinishedGame, true);
}

std::string ScheduledPushNotification::GetMainForChallenge(const ChallengeDefinition& challenge,
                                                           bool hasFinishedGame) const {
    return TextFor(_mains, challenge, hasFinishedGame, false);
}

// The push time is a local wall-clock time and carries no time zone, so it must not be treated as
// UTC.
void ScheduledPushNotification::ScheduleNotification(const std::string& title, const std::string& text, int id,
                                                     std::chrono::local_seconds pushTime) {
    engine::DesktopNotifier::Schedule({id, CHANNEL_ID, title, text, pushTime});
}

} // namespace virel
