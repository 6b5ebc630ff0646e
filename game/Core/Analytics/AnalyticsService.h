#pragma once
// Turns moments of play into named analytics events with typed parameters and
// raises them through OnAnalyticEventSend, which the analytics provider
// forwards. Nothing leaves the game once the save record's cheat flag is set.
// TesselAnalyticsProvider hands them to the engine's analytics recorder.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "engine/io/Json.h"
#include "kestrel/core/Service.h"

namespace virel {

class ChallengeDefinition;

class AnalyticsService : public kestrel::Service<AnalyticsService> {
public:
    // One named parameter of an event; adds itself to the event's dictionary.
    class IAnalyticsParameter {
    public:
        virtual ~IAnalyticsParameter() = default;
        virtual void FillParamters(engine::Json& parameters) const = 0;
    };
    template <typename T>
    struct Parameter final : IAnalyticsParameter {
        Parameter(std::string key, T value) : Key(std::move(key)), Value(std::move(value)) {}
        void FillParamters(engine::Json& parameters) const override { parameters[Key] = Value; }
        std::string Key;
        T Value;
    };
    using StringParameter = Parameter<std::string>;
    using IntParameter = Parameter<int>;
    using FloatParameter = Parameter<float>;
    using BoolParameter = Parameter<bool>;
    using Parameters = std::vector<std::shared_ptr<const IAnalyticsParameter>>;

    // (event name, parameters in their order; null for an event without parameters)
    static inline engine::Event<const std::string&, const engine::Json*> OnAnalyticEventSend;
    static inline engine::Event<const std::string&> OnUserIdChanged;
    static inline engine::Event<> OnRequestStop;

    static constexpr double kRecentSeconds = 120.0;
    static constexpr const char* DialogSkipped = "dialogSkipped";
    static constexpr const char* DialogRead = "dialogRead";

    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const Parameters& arguments);
    static void SendEventWithLevelInfo(const std::string& eventName, const Parameters& arguments);
    static void SetLevelInformation(const std::string& mapName, int currentChapterIndex, int currentLevelIndex,
                                    int currentBucketIndex, bool isChallengeLevel);
    static void SendLevelWin();
    static void SendLevelLost();
    static void SendUndoPressed();
    static void SendTutorialSteps(int step, const std::string& name);
    static void SendStartTutorial();
    static void SendEndOfTutorial();
    static void SendStartNewRun();
    static void SendFinishedGame();
    static void SendAbilitySelection(const std::string& selectedAbility, const std::string& notSelectedAbility);
    static void SendAbilityMastered(AbilityTypes ability);
    static void SendChallengeStarted(const ChallengeDefinition& challenge);
    static void SendChallengeWon(const ChallengeDefinition& challenge);
    static void SendChallengeLost(const ChallengeDefinition& challenge);
    static void SendLevelUpEvent(CharacterTypes character, int newLevel);
    static void SendGoalCompleteEvent(const std::string& goalDataTitle);
    static void SendLobbySeen();
    static void SendChallengeMenuSeen(bool challengePipVisible);
    static void SendZorDialog(bool isOriginal);
    static void SendLoadoutExit(bool abilityOrMemoriaViewed, bool abilityOrMemoriaChanged, bool abilityOrMemoriaPipActive,
                                bool hadChoiceForAlly, bool allyChanged);
    static void SendSlideshowWaited();
    static void SendSlideshowSkipped();
    static void SetDialogTextShown();
    // Raised also without a service: the profile receiver hands over the signed-in player's id.
    static void StartAnalyticsForQuorvia(const std::string& userId);
    static void StopAnalytics();

    // Set by the match-start notice: the player's allies and their highest level.
    const std::string& TeamCompositionString() const { return _teamCompositionString; }
    int TeamMatesMaxLevel() const { return _teamMatesMaxLevel; }
    // Real seconds since start-up when "levelLose" was last sent; negative until then.
    double LevelLostTime() const { return _levelLostTime; }
    double TutorialEndTime() const { return _tutorialEndTime; }
    double DialogShownTime() const { return _dialogShownTime; }
    const std::string& MapName() const { return _mapName; }
    bool IsChallengeLevel() const { return _isChallengeLevel; }

    void Start() override;
    void OnDestroy() override;

private:
    static bool WasCheatWasUsed();
    static AnalyticsService* Live();
    static void Send(const std::string& eventName, const Parameters* arguments, bool withLevelInfo);
    static Parameters RunSummary();
    static Parameters OutcomeFlags();
    void HandleMatchStarted(bool isNewMatch);

    std::string _mapName;
    int _currentChapterIndex = 0;
    int _currentLevelIndex = 0;
    int _currentBucketIndex = 0;
    bool _isChallengeLevel = false;
    double _tutorialEndTime = -1.0;
    double _levelLostTime = -1.0;
    double _dialogShownTime = -1.0;
    std::string _teamCompositionString;
    int _teamMatesMaxLevel = 0;
    engine::ListenerId _matchStartedHook = 0;
};

} // namespace virel
