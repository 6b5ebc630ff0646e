#pragma once
// The match scene's service that fires every pawn's memoria (passive trait)
// when its trigger happens on the board. It hears the board, team and match
// events, turns them into trigger checks for the pawns concerned and runs one
// firing at a time; triggers that arrive meanwhile wait in a first-in
// first-out queue. A firing shows the owner's effect, chooses its candidates,
// filters them and applies the action to each in turn. While firings run the
// board counts them as movement, so turn ends, the computer player and saves
// wait for them. The queue and the counters are not saved.
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "kestrel/core/Service.h"

namespace engine {
class Transform;
}

namespace virel {

class BoardManager;
class MatchManager;
class PawnHandler;
class TeamManager;
struct MemoriaDefinition;

class MemoriaManager : public kestrel::Service<MemoriaManager> {
public:
    using TriggerTypes = virel::MemoriaDefinitions::TriggerTypes;
    using TargetModification = virel::MemoriaDefinitions::TargetModification;
    using TargetFilter = virel::MemoriaDefinitions::TargetFilter;
    using ActionTypes = virel::MemoriaDefinitions::ActionTypes;

    struct MemoriaQueueData {
        // Taken when the trigger happened, not when the entry is served.
        const MemoriaDefinition* MemoriaToCheck = nullptr;
        engine::Ref<PawnHandler> MemoriaOwner;
        engine::Ref<PawnHandler> OtherPawnInvolved;
    };

    // World units per second of a resting ball pulled to its owner.
    static constexpr float kBallTweenSpeed = 2.0f;
    // Tiles per second of a pushed pawn.
    static constexpr float kPushTweenSpeed = 15.0f;

    void Serialize(engine::Archive& archive) override;
    // Reads the table and subscribes to the board, team and match events.
    void Start() override;
    // A disabled service cannot run its routines: the queue is dropped and the board released.
    void OnDisable() override;
    void OnDestroy() override;

    // ---- Designer data -------------------------------------------------------------------------
    // The table of the buff templates; the team manager's when this service names none.
    const virel::MemoriaDefinitions* MemoriaDefinitions() const;
    void SetMemoriaDefinitions(std::shared_ptr<virel::MemoriaDefinitions> definitions);

    // ---- State ---------------------------------------------------------------------------------
    bool FireMemoriaRoutineActive() const { return _fireMemoriaRoutineActive; }
    int QueuedMemoriaCount() const { return static_cast<int>(_memoriaQueue.size()); }
    int NumberOfPawnsHit() const { return _numberOfPawnsHit; }
    int NumberOfPawnsKOed() const { return _numberOfPawnsKOed; }

    // (memoria, owner, other pawn or none) as each firing begins, for the interface.
    engine::Event<const MemoriaDefinition*, PawnHandler*, PawnHandler*> OnMemoriaFired;

    // ---- Operations ----------------------------------------------------------------------------
    // Fires the owner's memoria when its trigger is this one, or queues it behind the running firing.
    void CheckMemoria(TriggerTypes triggerType, PawnHandler* memoriaOwner, PawnHandler* otherPawnInvolved);
    engine::Routine FireMemoria(const MemoriaDefinition* memoriaToCheck, engine::Ref<PawnHandler> memoriaOwner,
                                engine::Ref<PawnHandler> otherPawnInvolved);
    // Undefined filter values are logged and refused.
    bool CheckMemoriaFilter(const MemoriaDefinition& memoria, const PawnHandler* memoriaOwner,
                            const PawnHandler* candidate) const;
    bool CheckMemoriaFilter(const MemoriaDefinition& memoria, const PawnHandler* memoriaOwner, TilePos tile) const;
    // A tile action on the candidate's tile or a pawn action on the candidate, when the filter accepts it.
    engine::Routine ServeCandidate(const MemoriaDefinition* memoria, engine::Ref<PawnHandler> owner,
                                   engine::Ref<PawnHandler> candidate, bool tileAction);
    engine::Routine ApplyPawnAction(const MemoriaDefinition* memoria, engine::Ref<PawnHandler> memoriaOwner,
                                    engine::Ref<PawnHandler> target);
    engine::Routine ApplyTileAction(const MemoriaDefinition* memoria, engine::Ref<PawnHandler> memoriaOwner,
                                    TilePos tile);
    // One tile away from the owner, as a ball hit of the knock-back ability would push.
    engine::Routine ApplyKnockBack(engine::Ref<PawnHandler> memoriaOwner, engine::Ref<PawnHandler> target);
    static bool IsTileAction(ActionTypes action);
    // A Team2 pawn with hit points left is registered on the tile.
    bool CheckIfEnemyPawnExists(TilePos tile) const;
    void ApplyVFX_Owner(const MemoriaDefinition& memoria, const PawnHandler* memoriaOwner);
    void ApplyVFX_Target(const MemoriaDefinition& memoria, TilePos tile);
    void CheckRaverKOAchievement(const PawnHandler* source, const PawnHandler* target);

    // The tweens handed to the board.
    static engine::Routine BallTween(engine::Transform* ball, WorldPos from, WorldPos to);
    static engine::Routine PushTween(TilePos destination, PawnHandler* pawn);

private:
    // Event handlers.
    void HandleMatchStarted(bool isNewMatch);
    void OnTeamTurnStarted(Team team, bool discretely, bool loadingSaveGame);
    void OnTeamTurnPreEnd(Team team);
    void OnMovementOnBoard(bool started);
    void OnPawnRecievedPass(PawnHandler* thrower, PawnHandler* target);
    void OnPawnGainedBall(PawnHandler* pawn);
    void OnPawnMoved(PawnHandler* pawn, bool teleported);
    void OnPawnDamaged(PawnHandler* pawn, int damage);
    void OnPawnKOComplete(PawnHandler* pawn);
    void RunDamagedPawnChecks(PawnHandler* pawn);

    void Subscribe();
    void Unsubscribe();
    // The next queued firing, or the end of firing with the board released.
    void ServeQueueOrFinish(PawnHandler* lastOwner);
    bool StartFiring(const MemoriaQueueData& entry);
    void ReleaseBoard(PawnHandler* owner);

    // Designer reference: the memoria table asset.
    std::string _definitionsAsset;
    std::shared_ptr<virel::MemoriaDefinitions> _definitions;

    int _numberOfPawnsKOed = 0;
    int _numberOfPawnsHit = 0;
    bool _fireMemoriaRoutineActive = false;
    // One SetMemoriaInProgress(true) is outstanding on the board.
    bool _holdingBoard = false;
    std::deque<MemoriaQueueData> _memoriaQueue;

    // The services subscribed to, so that only live ones are unsubscribed from.
    engine::Ref<BoardManager> _board;
    engine::Ref<TeamManager> _teams;
    engine::Ref<MatchManager> _match;
    bool _subscribed = false;
};

} // namespace virel
