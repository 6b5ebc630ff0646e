#pragma once
// The match-scene service that makes pawns speak. It hears the board, team, match
// and ability events and turns each into a candidate check for one trigger; the
// checks raised within a short window are weighed together (trigger priority,
// then quip score, then a random draw among the best) and at most one quip per
// window is shown as a speech bubble or posted as a recorded bark. It owns the
// quip memory, counts its lifetimes down at turn starts, match ends and chapter
// ends, and keeps it in the save record as a JSON text, written at most once a
// frame and only after a change.
//
// Designer fields: "_quipEventWindowDuration" (seconds, default 0.1), "_managerData"
// (asset name, default "settings/QuipManagerData"), "_quipFolder" (default "quips").
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/Quips/QuipCalculationData.h"
#include "game/Quips/QuipData.h"
#include "game/Quips/QuipFacts.h"
#include "game/Quips/QuipManagerData.h"
#include "kestrel/core/Service.h"

namespace virel {

class PawnHandler;
class QuipUIHandler;
enum class Team : int;

class QuipManager : public kestrel::Service<QuipManager> {
public:
    void CheckQuipsOfType(QuipTriggerType type, PawnHandler* triggerPawn, const std::string& customTrigger = {});
    void FireCustomTrigger(const std::string& trigger, PawnHandler* pawn) {
        CheckQuipsOfType(QuipTriggerType::CustomTrigger, pawn, trigger);
    }

    QuipFacts& Facts() { return _facts; }
    const QuipFacts& Facts() const { return _facts; }
    const std::map<QuipTriggerType, QuipTriggerData>& TriggerData() const;
    // The quips of a trigger, highest score first.
    const std::vector<std::shared_ptr<QuipData>>& QuipsOf(QuipTriggerType type) const;
    bool QuipIsBeingShown() const { return _quipIsBeingShown; }
    bool WindowOpen() const { return _quipCheckRoutine.IsRunning(); }
    // Raised when a quip is chosen, before it is shown.
    engine::Event<QuipData*, PawnHandler*> OnQuipChosen;

    // For managers made in code; read before the manager starts.
    void SetQuips(std::vector<std::shared_ptr<QuipData>> quips) { _presetQuips = std::move(quips); _hasPresetQuips = true; }
    void SetManagerData(std::shared_ptr<QuipManagerData> data) { _managerData = std::move(data); }
    void SetWindowDuration(float seconds) { _quipEventWindowDuration = seconds; }

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void LoadQuips();
    void Subscribe();
    void CheckByTeam(PawnHandler* pawn, QuipTriggerType player, QuipTriggerType opponent);
    PawnHandler* FindSpeaker(QuipData& quip, const QuipCalculationData& calculation) const;
    engine::Routine QuipWindowRoutine();
    engine::Routine ShowQuipRoutine(std::shared_ptr<QuipData> quip, QuipCalculationData calculation);
    engine::Routine TeamAtZeroAPRoutine();
    void RequestPasses(PawnHandler* aimer);
    static QuipUIHandler* BubbleHandler();

    void OnPawnMoved(PawnHandler* pawn, bool usedAbility);
    void OnPawnDamaged(PawnHandler* pawn, int damage);
    void OnPawnPickedUpBallFromFloor(PawnHandler* pawn);
    void OnPawnSelected(PawnHandler* pawn);
    void OnAimStarted(PawnHandler* pawn);
    void OnPawnThrowBall(PawnHandler* pawn);
    void OnPawnRecievedPass(PawnHandler* thrower, PawnHandler* target);
    void OnPawnEliminated(PawnHandler* pawn);
    void OnTeamAtZeroAP(Team team);
    void OnPawnAtZeroAp(PawnHandler* pawn);
    void OnTeamTurnStarted(Team team, bool discretely, bool loadingSaveGame);
    void OnMatchConcluded(Team winningTeam);
    void OnPawnSpawned(PawnHandler* pawn);
    void HandleSaveGameReady();

    float _quipEventWindowDuration = 0.1f;
    std::shared_ptr<QuipManagerData> _managerData;
    std::map<QuipTriggerType, std::vector<std::shared_ptr<QuipData>>> _quipDictionary;
    QuipFacts _facts;
    bool _quipIsBeingShown = false;
    engine::Coroutine _quipCheckRoutine;
    std::vector<QuipCalculationData> _listOfQuipsToCheck;
    static inline std::vector<std::shared_ptr<QuipData>> s_tempList;

    std::string _managerDataAsset = QuipManagerData::kDefaultAsset;
    std::string _quipFolder = QuipData::kResourcesFolder;
    std::vector<std::shared_ptr<QuipData>> _presetQuips;
    bool _hasPresetQuips = false;
    bool _started = false;
    engine::SubscriptionList _serviceSubscriptions;
    engine::SubscriptionList _abilitySubscriptions;
};

} // namespace virel
