/*
 * Turns game events into quips in two stages. The handlers connected in Subscribe end in
 * CheckQuipsOfType, which queues a record and opens a timed window if none is running. When the
 * time is up, QuipWindowRoutine ranks the records and starts ShowQuipRoutine for the first one
 * that yields a quip; that routine passes the memory to the quip, plays or displays it, and may
 * queue a follow-up trigger. Turn and match events also count the memory down, and LateUpdate
 * hands changed memory to the save manager. The record list, the window's coroutine handle and the
 * "being shown" flag tie the stages together.
 */
#include "game/Quips/QuipManager.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/Quips/PersonalCondition.h"
#include "game/Quips/QuipRandom.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/QuipUIHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(QuipManager);

namespace {

using kestrel::ServiceOrNull;

// Empty text counts as blank, as all_of is true for an empty range. The unsigned char parameter
// matters because isspace is undefined for negative char values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// QuipsOf returns a reference, so a trigger without quips needs an empty list that outlives the
// call.
const std::vector<std::shared_ptr<QuipData>> kNoQuips;

} // namespace

void QuipManager::Serialize(engine::Archive& archive) {
    archive.Field("_quipEventWindowDuration", _quipEventWindowDuration);
    // The field "_managerData" holds the asset name, not the data itself; Start loads the data
    // from that name.
    archive.Field("_managerData", _managerDataAsset);
    archive.Field("_quipFolder", _quipFolder);
}

const std::map<QuipTriggerType, QuipTriggerData>& QuipManager::TriggerData() const {
    static const std::map<QuipTriggerType, QuipTriggerData> kNone;
    return _managerData ? _managerData->_quipTriggerData : kNone;
}

// Uses find rather than operator[], so asking about an unknown trigger adds no empty entry to the
// map.
const std::vector<std::shared_ptr<QuipData>>& QuipManager::QuipsOf(QuipTriggerType type) const {
    auto it = _quipDictionary.find(type);
    return it != _quipDictionary.end() ? it->second : kNoQuips;
}

void QuipManager::Start() {
    _started = true;
    _listOfQuipsToCheck.reserve(4);
    s_tempList.reserve(8);
    // Data handed in through SetManagerData before the start is kept, and the asset is then not
    // loaded.
    if (!_managerData) {
        _managerData = QuipManagerData::Load(_managerDataAsset);
    }
    LoadQuips();
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        // The callback holds a Ref instead of the raw pointer, so if the manager is gone by the
        // time the save is ready, get() gives null and nothing happens.
        engine::Ref<QuipManager> self(this);
        save->ReturnWhenReady([self] {
            if (QuipManager* manager = self.get()) {
                manager->HandleSaveGameReady();
            }
        });
    }
    // Comes last, so the priorities and the quip lists are in place before the first event can
    // arrive.
    Subscribe();
}

void QuipManager::LoadQuips() {
    // The separate flag tells "no preset" from "preset but empty": an empty list passed to
    // SetQuips means no quips at all, not a load from the folder.
    std::vector<std::shared_ptr<QuipData>> quips = _hasPresetQuips ? _presetQuips : QuipData::LoadAll(_quipFolder);
    _quipDictionary.clear();
    for (const std::shared_ptr<QuipData>& quip : quips) {
        _quipDictionary[quip->Trigger()].push_back(quip);
    }
    // Scores are taken before the empty entries go; equal scores keep the load order.
    for (auto& [trigger, list] : _quipDictionary) {
        // Each score is paired with its quip so that it is computed once, not at every comparison.
        // Quips A, B and C scoring 2, 5 and 2 end up as B, A, C.
        std::vector<std::pair<int, std::shared_ptr<QuipData>>> scored;
        for (const std::shared_ptr<QuipData>& quip : list) {
            scored.emplace_back(quip->GetQuipScore(), quip);
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] = scored[i].second;
        }
    }
    for (const std::shared_ptr<QuipData>& quip : quips) {
        quip->SortConditions();
    }
}

// Each service is connected on its own, so a missing one does not keep the handlers of the others
// from being attached. The ability events are static and need no service, so they are connected in
// any case.
void QuipManager::Subscribe() {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    MatchManager* match = ServiceOrNull<MatchManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (teams == nullptr || match == nullptr || board == nullptr) {
        VirelLog::Error("QuipManager needs the team, match and board services when it starts; quips are off");
    }
    if (teams != nullptr) {
        _serviceSubscriptions += teams->OnPawnEliminated.Subscribe([this](PawnHandler* p) { OnPawnEliminated(p); });
        _serviceSubscriptions += teams->OnPawnAtZeroAP.Subscribe([this](PawnHandler* p) { OnPawnAtZeroAp(p); });
        _serviceSubscriptions += teams->OnTeamAtZeroAP.Subscribe([this](Team t) { OnTeamAtZeroAP(t); });
        _serviceSubscriptions += teams->OnPawnSpawnedDuringMatch.Subscribe([this](PawnHandler* p) { OnPawnSpawned(p); });
    }
    if (match != nullptr) {
        _serviceSubscriptions += match->OnTeamTurnStarted.Subscribe(
            [this](Team t, bool discretely, bool loading) { OnTeamTurnStarted(t, discretely, loading); });
        _serviceSubscriptions += match->OnMatchConcluded.Subscribe([this](Team t) { OnMatchConcluded(t); });
    }
    if (board != nullptr) {
        _serviceSubscriptions += board->OnPawnDamaged.Subscribe([this](PawnHandler* p, int d) { OnPawnDamaged(p, d); });
        _serviceSubscriptions += board->OnPawnMoved.Subscribe([this](PawnHandler* p, bool a) { OnPawnMoved(p, a); });
        _serviceSubscriptions +=
            board->OnPawnRecievedPass.Subscribe([this](PawnHandler* t, PawnHandler* r) { OnPawnRecievedPass(t, r); });
        _serviceSubscriptions +=
            board->OnPawnPickedUpBallFromFloor.Subscribe([this](PawnHandler* p) { OnPawnPickedUpBallFromFloor(p); });
        _serviceSubscriptions += board->OnPawnSelected.Subscribe([this](PawnHandler* p) { OnPawnSelected(p); });
        _serviceSubscriptions += board->OnAimStarted.Subscribe([this](PawnHandler* p) { OnAimStarted(p); });
        _serviceSubscriptions += board->OnPawnThrowBall.Subscribe(
            [this](PawnHandler* p, const ThrowAimData&, IBallThrowFX*) { OnPawnThrowBall(p); });
    }
    using T = QuipTriggerType;
    // The returned handlers copy the trigger types, because these locals are gone by the time an
    // event fires. They also hold the raw manager pointer, which is why OnDestroy has to clear the
    // subscriptions.
    auto one = [this](T type) { return [this, type](PawnHandler* p) { CheckQuipsOfType(type, p); }; };
    // One event queues two records, the first trigger for the first pawn and the second for the
    // other. A stolen ball queues StoleBall and then WasStolenFrom; both fall into the same
    // window, so at most one of them leads to a quip.
    auto two = [this](T first, T second) {
        return [this, first, second](PawnHandler* a, PawnHandler* b) {
            CheckQuipsOfType(first, a);
            CheckQuipsOfType(second, b);
        };
    };
    _abilitySubscriptions += AbilityEvents::BallDeflected.Subscribe(one(T::DeflectedBall));
    _abilitySubscriptions += AbilityEvents::APGifted.Subscribe(two(T::GiftedAP, T::WasGiftedAP));
    _abilitySubscriptions += AbilityEvents::Teleported.Subscribe(one(T::Teleported));
    _abilitySubscriptions += AbilityEvents::GrapplingHookUsed.Subscribe(one(T::UsedGrapplingHook));
    _abilitySubscriptions += AbilityEvents::BallFished.Subscribe(two(T::FishedBall, T::GotFished));
    _abilitySubscriptions += AbilityEvents::AOEDamageDealt.Subscribe(two(T::DealtAOEDamage, T::ReceivedAOEDamage));
    _abilitySubscriptions +=
        AbilityEvents::KnockBackDisarmed.Subscribe(two(T::UsedKnockBackDisarm, T::WasDisarmedByKnockBackAbility));
    _abilitySubscriptions += AbilityEvents::TractorBeamStarted.Subscribe(
        [this](PawnHandler* p, TilePos) { CheckQuipsOfType(QuipTriggerType::UsedTractorBeam, p); });
    _abilitySubscriptions += AbilityEvents::BallStolen.Subscribe(two(T::StoleBall, T::WasStolenFrom));
    _abilitySubscriptions += AbilityEvents::SwitcharooFired.Subscribe(two(T::UsedTradingPlaces, T::TargetedByTradingPlaces));
    _abilitySubscriptions += AbilityEvents::TrapCageUsed.Subscribe(two(T::UsedPrism, T::TargetedByPrism));
}

// Only queues the record; nothing is chosen or shown in this call. The trigger pawn may be null,
// as it is for the team-wide and turn-start triggers. Without a match manager, or on a level that
// suppresses quips, the event is dropped for good.
void QuipManager::CheckQuipsOfType(QuipTriggerType type, PawnHandler* triggerPawn, const std::string& customTrigger) {
    MatchManager* match = ServiceOrNull<MatchManager>();
    if (match == nullptr || (match->CurrentLevel() != nullptr && match->CurrentLevel()->SuppressQuips)) {
        return;
    }
    QuipCalculationData record;
    BoardManager* board = ServiceOrNull<BoardManager>();
    PawnHandler* actor = board != nullptr ? board->CurrentActionTakingCharacter() : nullptr;
    // The acting pawn and the affected pawn can differ, for instance when one pawn damages
    // another. If the board names no acting pawn, the trigger pawn fills both roles.
    record.ActionTaker = actor != nullptr ? actor : triggerPawn;
    record.EffectedCharacter = triggerPawn;
    record.QuipTypeToCheck = type;
    record.QuipPriority = _managerData ? _managerData->PriorityOf(type) : 1;
    record.QuipToCheck = nullptr;
    record.CustomTrigger = customTrigger;
    const bool knockOut = type == QuipTriggerType::PlayerKOed || type == QuipTriggerType::OpponentKOed;
    record.KnockedOutCharacter = knockOut && triggerPawn != nullptr ? triggerPawn->CharacterType : CharacterTypes::None;
    _listOfQuipsToCheck.push_back(std::move(record));
    // The first record opens the window and later ones join without extending it. With the default
    // of 0.1 seconds, events at 0 and 0.06 seconds are both weighed at about 0.1.
    if (!_quipCheckRoutine.IsRunning()) {
        _quipCheckRoutine = StartCoroutine(QuipWindowRoutine());
    }
}

// An acting pawn that fits the quip's character type and team speaks itself; only otherwise is the
// team manager asked for a match. Null means nobody can speak the quip, and the window then passes
// over it.
PawnHandler* QuipManager::FindSpeaker(QuipData& quip, const QuipCalculationData& calculation) const {
    PawnHandler* actor = calculation.ActionTaker.get();
    if (actor != nullptr && actor->CharacterType == quip.Speaker() && actor->PawnTeam == quip.SpeakerTeam()) {
        return actor;
    }
    TeamManager* teams = ServiceOrNull<TeamManager>();
    return teams != nullptr ? teams->GetCharacterWithTypeAndTeam(quip.Speaker(), quip.SpeakerTeam()) : nullptr;
}

engine::Routine QuipManager::QuipWindowRoutine() {
    co_await engine::WaitForSeconds{_quipEventWindowDuration};
    // While a bubble is up, the records of a window that ends are discarded, not kept for later.
    if (!_quipIsBeingShown) {
        std::vector<QuipCalculationData> ordered = _listOfQuipsToCheck;
        // The stable sort lets events of equal priority keep the order in which they were raised,
        // so the earlier one is tried first.
        std::stable_sort(ordered.begin(), ordered.end(), [](const QuipCalculationData& a, const QuipCalculationData& b) {
            return a.QuipPriority > b.QuipPriority;
        });
        for (const QuipCalculationData& record : ordered) {
            auto found = _quipDictionary.find(record.QuipTypeToCheck);
            if (found == _quipDictionary.end() || found->second.empty()) {
                continue;
            }
            const std::vector<std::shared_ptr<QuipData>>& quips = found->second;
            for (size_t i = 0; i < quips.size(); ++i) {
                QuipData& quip = *quips[i];
                if (FindSpeaker(quip, record) == nullptr) {
                    continue;
                }
                // Each quip is tested on a fresh copy, so whatever a condition check writes into
                // the record cannot affect the next quip or the record given to ShowQuipRoutine.
                QuipCalculationData copy = record;
                if (!quip.AllConditionsMet(copy)) {
                    continue;
                }
                s_tempList.push_back(quips[i]);
                if (i + 1 < quips.size() && quips[i + 1]->GetQuipScore() < quip.GetQuipScore()) {
                    break;
                }
            }
            std::shared_ptr<QuipData> picked;
            if (!s_tempList.empty()) {
                picked = s_tempList[static_cast<size_t>(QuipRandom::Range(0, static_cast<int>(s_tempList.size())))];
            }
            // The list is static and reused, so it has to be emptied after every record; otherwise
            // candidates of one trigger would enter the draw for the next.
            s_tempList.clear();
            if (picked) {
                StartCoroutine(ShowQuipRoutine(picked, record));
                // The first record that yields a quip ends the search. With priorities 3 and 1,
                // the record at 1 is looked at only if no quip passed for the one at 3.
                break;
            }
        }
    }
    // An empty handle marks the window as closed, so the next check can open a new one.
    _quipCheckRoutine = engine::Coroutine();
    _listOfQuipsToCheck.clear();
}

// Looked up anew on each call, so no pointer to the HUD is kept across scene changes. Null if the
// canvas manager, its match HUD or the handler is absent.
QuipUIHandler* QuipManager::BubbleHandler() {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    GameScreenCanvas* hud = canvases != nullptr ? canvases->MatchHudCanvas() : nullptr;
    return hud != nullptr ? hud->gameObject()->GetComponentInChildren<QuipUIHandler>(true) : nullptr;
}

// Both parameters are taken by value on purpose: they live in the coroutine's frame, while the
// record passed in belongs to a local list of the window routine that is gone before the bubble
// ends.
engine::Routine QuipManager::ShowQuipRoutine(std::shared_ptr<QuipData> quip, QuipCalculationData calculation) {
    engine::Ref<PawnHandler> speaker(FindSpeaker(*quip, calculation));
    OnQuipChosen(quip.get(), speaker.get());
    // Runs ahead of the display checks, so the quip gets the memory even if its text turns out
    // empty or the HUD is hidden.
    quip->OnBeforeShown(_facts);
    if (quip->IsAudioQuip()) {
        if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
            audio->PlaySpecificEvent(quip->AudioEvent(), speaker ? speaker->gameObject() : nullptr);
        }
    } else {
        // Stays up across the wait below, which is what makes windows ending in the meantime show
        // nothing. Audio quips do not raise it and so hold nothing back.
        _quipIsBeingShown = true;
        const std::string text = quip->GetQuipText();
        if (text.empty()) {
            VirelLog::Error("Localised text of the quip is empty: " + quip->Name() + " by " + ToString(quip->Speaker()));
        } else if (QuipUIHandler* bubble = BubbleHandler(); bubble != nullptr && bubble->isActiveAndEnabled() && speaker) {
            // A hidden HUD (a level script's cut-scene) shows no bubble.
            engine::Coroutine showing = bubble->StartCoroutine(bubble->ShowQuip(speaker.get(), text));
            co_await showing;
        }
        _quipIsBeingShown = false;
    }
    // Placed after the flag is lowered, because a window that ends while it is up discards its
    // records, the follow-up included. It is raised whether or not a bubble could be displayed.
    if (!quip->TriggerAfterShown().empty()) {
        CheckQuipsOfType(QuipTriggerType::CustomTrigger, quip->CachedSpeaker(), quip->TriggerAfterShown());
    }
}

// Team1 is the player's side, and a pawn of any other team counts as an opponent. Events without a
// pawn are ignored.
void QuipManager::CheckByTeam(PawnHandler* pawn, QuipTriggerType player, QuipTriggerType opponent) {
    if (pawn == nullptr) {
        return;
    }
    CheckQuipsOfType(pawn->PawnTeam == Team::Team1 ? player : opponent, pawn);
}

void QuipManager::OnPawnMoved(PawnHandler* pawn, bool) {
    CheckByTeam(pawn, QuipTriggerType::PlayerMoves, QuipTriggerType::OpponentMoves);
}
void QuipManager::OnPawnDamaged(PawnHandler* pawn, int) {
    CheckByTeam(pawn, QuipTriggerType::PlayerDamaged, QuipTriggerType::OpponentDamaged);
}
void QuipManager::OnPawnPickedUpBallFromFloor(PawnHandler* pawn) {
    CheckByTeam(pawn, QuipTriggerType::PlayerPickedUpBall, QuipTriggerType::OpponentPickedUpBall);
}
void QuipManager::OnPawnThrowBall(PawnHandler* pawn) {
    CheckByTeam(pawn, QuipTriggerType::PlayerThrowBall, QuipTriggerType::OpponentThrowBall);
}
// The receiver decides the side and becomes the trigger pawn; the thrower is not used.
void QuipManager::OnPawnRecievedPass(PawnHandler*, PawnHandler* target) {
    CheckByTeam(target, QuipTriggerType::PlayerReceivedPass, QuipTriggerType::OpponentReceivedPass);
}
// These are the two triggers for which CheckQuipsOfType also records the type of the knocked-out
// character.
void QuipManager::OnPawnEliminated(PawnHandler* pawn) {
    CheckByTeam(pawn, QuipTriggerType::PlayerKOed, QuipTriggerType::OpponentKOed);
}
void QuipManager::OnPawnSpawned(PawnHandler* pawn) { CheckQuipsOfType(QuipTriggerType::PawnSpawned, pawn); }

void QuipManager::OnPawnSelected(PawnHandler* pawn) {
    if (pawn != nullptr && engine::IsAlive(pawn) && pawn->PawnTeam == Team::Team1) {
        CheckQuipsOfType(QuipTriggerType::SelectCharacter, pawn);
    }
}

void QuipManager::OnAimStarted(PawnHandler* pawn) {
    if (pawn == nullptr || pawn->PawnTeam != Team::Team1) {
        return;
    }
    CheckQuipsOfType(QuipTriggerType::StartAim, pawn);
    RequestPasses(pawn);
}

// Lets team mates ask for the ball when the aimer has no enemy in sight. If A sees no enemy but
// sees B, and B sees one, B raises AllyRequestPass. Several mates may qualify and each queues a
// record, from which the window picks at most one quip.
void QuipManager::RequestPasses(PawnHandler* aimer) {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams == nullptr) {
        return;
    }
    std::vector<PawnHandler*> targets;
    for (PawnHandler* enemy : teams->GetTeamList(Team::Team2)) {
        // Invulnerable enemies are no targets. If no targets remain, seesATarget is false for
        // everyone and nobody asks.
        if (enemy != nullptr && !enemy->IsInvulnerable) {
            targets.push_back(enemy);
        }
    }
    auto seesATarget = [&](const PawnHandler& from) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](PawnHandler* enemy) { return PersonalConditionData::HasSingleCastSight(from, *enemy); });
    };
    if (seesATarget(*aimer)) {
        return;
    }
    for (PawnHandler* mate : teams->GetTeamList(Team::Team1)) {
        // A mate qualifies only with action points left, without a ball and while not locked.
        // These cheap tests come before the sight checks.
        if (mate == nullptr || mate == aimer || mate->AP() <= 0 || mate->IsHoldingBall() || mate->IsLocked()) {
            continue;
        }
        if (PersonalConditionData::HasSingleCastSight(*aimer, *mate) && seesATarget(*mate)) {
            CheckQuipsOfType(QuipTriggerType::AllyRequestPass, mate);
        }
    }
}

void QuipManager::OnPawnAtZeroAp(PawnHandler* pawn) {
    MatchManager* match = ServiceOrNull<MatchManager>();
    // Points that reach zero while the match manager is handling the end of the turn raise no
    // quip; OnTeamAtZeroAP keeps the same rule.
    if (pawn != nullptr && pawn->PawnTeam == Team::Team1 && match != nullptr && !match->HandlingEndTurn) {
        CheckQuipsOfType(QuipTriggerType::PlayerPawnUseAllAP, pawn);
    }
}

void QuipManager::OnTeamAtZeroAP(Team team) {
    MatchManager* match = ServiceOrNull<MatchManager>();
    if (team == Team::Team1 && match != nullptr && !match->HandlingEndTurn) {
        StartCoroutine(TeamAtZeroAPRoutine());
    }
}

engine::Routine QuipManager::TeamAtZeroAPRoutine() {
    // Holds the check back, frame by frame, until movement on the board has ended. The board is
    // fetched again on every pass because it may disappear between frames, which also ends the
    // wait.
    while (BoardManager* board = ServiceOrNull<BoardManager>()) {
        if (!board->MovementOnBoardInProgress()) {
            break;
        }
        co_await engine::NextFrame{};
    }
    CheckQuipsOfType(QuipTriggerType::PlayerTeamUseAllAP, nullptr);
}

void QuipManager::OnTeamTurnStarted(Team team, bool, bool) {
    // Counted down before the check is queued, so a fact with one turn left is already gone when
    // the turn-start quips are judged. Turns of either team count: a lifetime of 2 set during the
    // player's turn drops to 1 when the opponent starts and ends at the next player turn.
    _facts.OnTurnStarted();
    CheckQuipsOfType(team == Team::Team1 ? QuipTriggerType::PlayerTurnStarted : QuipTriggerType::OpponentTurnStarted,
                     nullptr);
}

void QuipManager::OnMatchConcluded(Team) {
    _facts.OnMatchConcluded();
    RunManager* run = ServiceOrNull<RunManager>();
    // Outside a run and on a challenge floor only the match lifetimes are counted; the chapter
    // check is skipped.
    if (run == nullptr || run->InChallengeFloor()) {
        return;
    }
    const int chapter = run->CurrentChapterIndex();
    // A chapter ends when the next level belongs to a different one. In chapter 1, a next level
    // still in chapter 1 changes nothing more, while one in chapter 2 also counts the chapter
    // lifetimes down.
    if (run->Shuffler().GetNextLevelChapterIndex(chapter, run->CurrentLevelIndex()) != chapter) {
        _facts.OnChapterConcluded();
    }
}

void QuipManager::HandleSaveGameReady() {
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    const std::string text = save != nullptr ? save->QuipSaveJson() : std::string();
    // Blank text means nothing has been stored yet, so the memory starts empty and no error is
    // logged.
    if (IsBlank(text)) {
        _facts.Reset();
        return;
    }
    // Loading is not a change of its own: the flag ends as it was before the read, so a change
    // already waiting is still written and a plain load is not.
    const bool changedBefore = _facts.HasStateChangedSinceLastSerialization;
    std::string error;
    if (!_facts.ReadJson(text, error)) {
        VirelLog::Error("Quip saves were corrupt\n" + error);
        // A failed read leaves the store as it was, so it has to be emptied explicitly here.
        _facts.Reset();
        return;
    }
    _facts.HasStateChangedSinceLastSerialization = changedBefore;
}

void QuipManager::LateUpdate() {
    if (!_facts.HasStateChangedSinceLastSerialization) {
        return;
    }
    // The flag is lowered only once the text has been handed over. Without a save manager it stays
    // up, and the write is tried again in the next frame.
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        save->SetQuipSaveJson(_facts.ToJson());
        _facts.HasStateChangedSinceLastSerialization = false;
    }
}

void QuipManager::OnDestroy() {
    kestrel::Service<QuipManager>::OnDestroy();
    // The handlers hold a raw pointer to this manager, and the static ability events outlive it,
    // so an event after this point would otherwise call into a destroyed object.
    _serviceSubscriptions.Clear();
    _abilitySubscriptions.Clear();
    if (ServiceOrNull<CanvasManager>() != nullptr) {
        // The bubble's coroutine was started on the handler, not on this manager, so the handler
        // has to be told to hide what it is showing.
        if (QuipUIHandler* bubble = BubbleHandler()) {
            bubble->HideAllQuips();
        }
    }
}

} // namespace virel
