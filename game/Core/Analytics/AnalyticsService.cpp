#include "game/Core/Analytics/AnalyticsService.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/localization/LocalizationSettings.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/RunShuffler/RunShuffleConfig.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/quorvia/QuorviaTelemetry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AnalyticsService);

namespace {

template <typename T>
std::shared_ptr<const AnalyticsService::IAnalyticsParameter> Param(std::string key, T value) {
    return std::make_shared<AnalyticsService::Parameter<T>>(std::move(key), std::move(value));
}

SaveGameManager* Save() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

} // namespace

AnalyticsService* AnalyticsService::Live() {
    return Service<AnalyticsService>::IsValid() ? Service<AnalyticsService>::Instance() : nullptr;
}

bool AnalyticsService::WasCheatWasUsed() {
    SaveGameManager* save = Save();
    return save != nullptr && save->saveData() != nullptr && save->saveData()->CheatUsed;
}

void AnalyticsService::Send(const std::string& eventName, const Parameters* arguments, bool withLevelInfo) {
    AnalyticsService* service = Live();
    if (service == nullptr || WasCheatWasUsed()) {
        return;
    }
    if (arguments == nullptr && !withLevelInfo) {
        OnAnalyticEventSend.Invoke(eventName, nullptr);
        return;
    }
    engine::Json parameters = engine::Json::object();
    if (withLevelInfo) {
        parameters["mapName"] = service->_mapName;
        parameters["currentChapterIndex"] = service->_currentChapterIndex;
        parameters["currentLevelIndex"] = service->_currentLevelIndex;
        parameters["currentBucketIndex"] = service->_currentBucketIndex;
    }
    if (arguments != nullptr) {
        for (const auto& argument : *arguments) {
            if (argument != nullptr) {
                argument->FillParamters(parameters);
            }
        }
    }
    OnAnalyticEventSend.Invoke(eventName, &parameters);
}

void AnalyticsService::SendEvent(const std::string& eventName) { Send(eventName, nullptr, false); }

void AnalyticsService::SendEvent(const std::string& eventName, const Parameters& arguments) {
    Send(eventName, &arguments, false);
}

void AnalyticsService::SendEventWithLevelInfo(const std::string& eventName, const Parameters& arguments) {
    Send(eventName, &arguments, true);
}

void AnalyticsService::SetLevelInformation(const std::string& mapName, int currentChapterIndex,
                                           int currentLevelIndex, int currentBucketIndex, bool isChallengeLevel) {
    AnalyticsService* service = Live();
    if (service == nullptr) {
        return;
    }
    service->_mapName = mapName;
    service->_currentChapterIndex = currentChapterIndex;
    service->_currentLevelIndex = currentLevelIndex;
    service->_currentBucketIndex = currentBucketIndex;
    service->_isChallengeLevel = isChallengeLevel;
}

AnalyticsService::Parameters AnalyticsService::RunSummary() {
    Parameters summary;
    AnalyticsService* service = Live();
    if (SaveGameManager* save = Save()) {
        summary.push_back(Param<std::string>("abilityType", ToString(save->VirelAbility())));
        summary.push_back(Param<std::string>("memoriaType", ToString(save->VirelMemoria())));
        summary.push_back(Param<int>("virelLevel", save->GetCharacterLevel(CharacterTypes::Virel)));
    }
    if (service != nullptr) {
        summary.push_back(Param<int>("teamMaxLevel", service->_teamMatesMaxLevel));
        summary.push_back(Param<std::string>("teamComposition", service->_teamCompositionString));
    }
    if (SaveGameManager* save = Save(); save != nullptr && save->saveData() != nullptr) {
        summary.push_back(Param<int>("runNumber", save->saveData()->RunCount));
    }
    return summary;
}

AnalyticsService::Parameters AnalyticsService::OutcomeFlags() {
    const bool difficultyOptions = SettingsPref::Accuracy() == AccuracyType::Easy ||
                                   SettingsPref::StartWithBall() == StartWithBall::On ||
                                   SettingsPref::StartWithHPTile() == StartMatchWithHPTile::On;
    return {Param<bool>("noFailMode", SettingsPref::LastStand() == LastStandType::FinalPawn),
            Param<bool>("difficultyOptions", difficultyOptions)};
}

void AnalyticsService::SendLevelWin() {
    AnalyticsService* service = Live();
    if (service != nullptr && !service->_isChallengeLevel && Service<RunManager>::IsValid()) {
        const std::vector<std::string> scenes = Service<RunManager>::Instance()->Shuffler().Config().GetAllNormalLevelScenes();
        const auto found = std::find(scenes.begin(), scenes.end(), service->_mapName);
        if (found != scenes.end()) {
            const std::string checkpoint = "Chapter" + std::to_string(service->_currentChapterIndex) + "-" +
                                           std::to_string(service->_currentLevelIndex) + "-" +
                                           std::to_string(service->_currentBucketIndex);
            kestrel::QuorviaTelemetry::LogProgressCheckpointComplete(static_cast<double>(found - scenes.begin()),
                                                                     checkpoint, "LEVEL", service->_mapName);
        }
    }
    Parameters parameters = RunSummary();
    for (auto& flag : OutcomeFlags()) {
        parameters.push_back(std::move(flag));
    }
    SendEventWithLevelInfo("levelWin", parameters);
}

void AnalyticsService::SendLevelLost() {
    AnalyticsService* service = Live();
    if (service == nullptr) {
        return;
    }
    Parameters parameters = RunSummary();
    for (auto& flag : OutcomeFlags()) {
        parameters.push_back(std::move(flag));
    }
    SendEventWithLevelInfo("levelLose", parameters);
    service->_levelLostTime = engine::Time::realtimeSinceStartup();
}

void AnalyticsService::SendUndoPressed() { SendEventWithLevelInfo("undoPressed", {}); }

void AnalyticsService::SendTutorialSteps(int step, const std::string& name) {
    kestrel::QuorviaTelemetry::LogFirstTimeUserExperienceStepComplete(step, name, std::string());
}

void AnalyticsService::SendStartTutorial() { kestrel::QuorviaTelemetry::LogFirstTimeUserExperienceStart(); }

void AnalyticsService::SendEndOfTutorial() {
    AnalyticsService* service = Live();
    if (service == nullptr) {
        return;
    }
    SendEvent("tutorialFinish");
    service->_tutorialEndTime = engine::Time::realtimeSinceStartup();
    kestrel::QuorviaTelemetry::LogFirstTimeUserExperienceComplete();
}

void AnalyticsService::SendStartNewRun() {
    AnalyticsService* service = Live();
    if (service == nullptr) {
        return;
    }
    SendEvent("runStarted");
    // The platform's milestone is not muted by the cheat flag.
    kestrel::QuorviaTelemetry::LogNewGameStart();
    const double now = engine::Time::realtimeSinceStartup();
    if (service->_tutorialEndTime >= 0.0 && now - service->_tutorialEndTime < kRecentSeconds) {
        SendEvent("runStartedAfterTutorialEnd");
    }
    if (service->_levelLostTime >= 0.0 && now - service->_levelLostTime < kRecentSeconds) {
        SendEvent("runStartedAfterLevelLost");
    }
}

void AnalyticsService::SendFinishedGame() {
    kestrel::QuorviaTelemetry::LogGameCompleted();
    SendEvent("finishedGame", RunSummary());
}

void AnalyticsService::SendAbilitySelection(const std::string& selectedAbility, const std::string& notSelectedAbility) {
    SendEvent("abilitySelected", {Param<std::string>("typeName", selectedAbility)});
    SendEvent("abilityNotSelected", {Param<std::string>("typeName", notSelectedAbility)});
}

namespace {

int RunNumber() {
    SaveGameManager* save = Save();
    return save != nullptr && save->saveData() != nullptr ? save->saveData()->RunCount : 0;
}

} // namespace

void AnalyticsService::SendAbilityMastered(AbilityTypes ability) {
    SaveGameManager* save = Save();
    SendEvent("abilityMastered",
              {Param<std::string>("abilityType", ToString(ability)), Param<int>("runNumber", RunNumber()),
               Param<int>("virelLevel", save != nullptr ? save->GetCharacterLevel(CharacterTypes::Virel) : 0)});
}

void AnalyticsService::SendChallengeStarted(const ChallengeDefinition& challenge) {
    SendEvent("challengeStarted",
              {Param<std::string>("sceneName", challenge.Scene), Param<int>("runNumber", RunNumber())});
}

void AnalyticsService::SendChallengeWon(const ChallengeDefinition& challenge) {
    SendEvent("challengeWon", {Param<int>("runNumber", RunNumber()), Param<std::string>("mapName", challenge.Scene)});
}

void AnalyticsService::SendChallengeLost(const ChallengeDefinition& challenge) {
    SendEvent("challengeLost", {Param<int>("runNumber", RunNumber()), Param<std::string>("mapName", challenge.Scene)});
}

void AnalyticsService::SendLevelUpEvent(CharacterTypes character, int newLevel) {
    SendEventWithLevelInfo("characterLevelUp", {Param<std::string>("typeName", ToString(character)),
                                                Param<int>("charLevel", newLevel),
                                                Param<int>("runNumber", RunNumber())});
}

void AnalyticsService::SendGoalCompleteEvent(const std::string& goalDataTitle) {
    SendEvent("goalComplete", {Param<std::string>("typeName", goalDataTitle), Param<int>("runNumber", RunNumber())});
}

void AnalyticsService::SendLobbySeen() { SendEvent("lobbySeen"); }

void AnalyticsService::SendChallengeMenuSeen(bool challengePipVisible) {
    SendEvent("challengeMenuSeen", {Param<bool>("pipVisible", challengePipVisible)});
}

void AnalyticsService::SendZorDialog(bool isOriginal) { SendEvent(isOriginal ? "zorOrg" : "zorAlt"); }

void AnalyticsService::SendLoadoutExit(bool abilityOrMemoriaViewed, bool abilityOrMemoriaChanged,
                                       bool abilityOrMemoriaPipActive, bool hadChoiceForAlly, bool allyChanged) {
    SaveGameManager* save = Save();
    if (save == nullptr || save->saveData() == nullptr) {
        return;
    }
    const SaveData& record = *save->saveData();
    SendEvent("loadOutExit", {Param<bool>("viewed", abilityOrMemoriaViewed),
                              Param<bool>("changed", abilityOrMemoriaChanged),
                              Param<bool>("pipVisible", abilityOrMemoriaPipActive),
                              Param<int>("abilityCount", static_cast<int>(record.AcquiredVirelAbilities.size())),
                              Param<int>("memoriaCount", static_cast<int>(record.AcquiredVirelMemoria.size())),
                              Param<bool>("hadChoiceForAlly", hadChoiceForAlly),
                              Param<bool>("allyChanged", allyChanged)});
}

void AnalyticsService::SendSlideshowWaited() { SendEvent("slideshowWaited"); }

void AnalyticsService::SendSlideshowSkipped() { SendEvent("slideshowSkipped"); }

void AnalyticsService::SetDialogTextShown() {
    if (AnalyticsService* service = Live()) {
        service->_dialogShownTime = engine::Time::realtimeSinceStartup();
    }
}

void AnalyticsService::StartAnalyticsForQuorvia(const std::string& userId) { OnUserIdChanged.Invoke(userId); }

void AnalyticsService::StopAnalytics() { OnRequestStop.Invoke(); }

void AnalyticsService::Start() {
    // A service of every scene: its listener outlives each match.
    _matchStartedHook = MatchManager::OnMatchStarted.Add(
        this, [this](bool isNewMatch) { HandleMatchStarted(isNewMatch); }, engine::ListenerLifetime::Persistent);
}

void AnalyticsService::OnDestroy() {
    MatchManager::OnMatchStarted.Remove(_matchStartedHook);
    Service<AnalyticsService>::OnDestroy();
}

void AnalyticsService::HandleMatchStarted(bool isNewMatch) {
    std::vector<CharacterTypes> allies;
    if (Service<TeamManager>::IsValid()) {
        for (PawnHandler* pawn : Service<TeamManager>::Instance()->GetTeamList(Team::Team1)) {
            if (pawn != nullptr && pawn->CharacterType != CharacterTypes::Virel) {
                allies.push_back(pawn->CharacterType);
            }
        }
    }
    std::sort(allies.begin(), allies.end());
    _teamCompositionString.clear();
    _teamMatesMaxLevel = 0;
    SaveGameManager* save = Save();
    for (CharacterTypes ally : allies) {
        _teamCompositionString += (_teamCompositionString.empty() ? "" : " - ") + ToString(ally);
        if (save != nullptr) {
            _teamMatesMaxLevel = std::max(_teamMatesMaxLevel, save->GetCharacterLevel(ally));
        }
    }
    if (isNewMatch) {
        SendEventWithLevelInfo("levelStart", RunSummary());
        SendEvent("startLang", {Param<std::string>("deviceLanguage", engine::LocalizationSettings::SelectedLocale().code)});
    }
}

} // namespace virel
