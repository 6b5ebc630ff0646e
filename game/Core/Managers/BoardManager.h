#pragma once
// The match scene's board service: what stands on each of the 8x8 tiles,
// which tiles can be entered, the resting balls and the one physical ball, the
// special positions of ability objects, the selected pawn, and the count that
// tells everybody whether anything still moves on the board.
//
// One class over several files, one per concern: the model and its queries
// (BoardManager_Queries.cpp), loading a level (BoardManager_Loading.cpp),
// movement ranges (BoardManager_Movement.cpp), tile highlighting
// (BoardManager_Highlighting.cpp), map items and obstacles
// (BoardManager_MapItems.cpp), resting balls (BoardManager_Balls.cpp), the
// pick-up check (BoardManager_PickUp.cpp), moves (BoardManager_Moves.cpp) and
// snapshots, undo and reset (BoardManager_Snapshots.cpp).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/io/Json.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/BoardMovableState.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/HelperClasses/RandomGeneratorState.h"
#include "game/HelperClasses/Sequence.h"
#include "kestrel/core/Service.h"

namespace virel {

class ActivatableTileBase;
class DamageTrap;
class DynamicBallHandler;
class IBallThrowFX;
class IMeleeAttack;
class IMovementSpeedBuff;
class LevelData;
class MapItemBase;
class PawnHandler;
class PawnMovementCalculationHelper;
class StaticBallHandler;
class TileHandler;
class TileHighlightHelper;

class BoardManager : public kestrel::Service<BoardManager> {
public:
    static constexpr int BOARD_SIZE = 8;
    static inline const TilePos InvalidMapPos{-1, -1};

    using ItemList = std::vector<engine::Ref<MapItemBase>>;
    using MovableMatrix = std::array<std::array<BoardMovableState, BOARD_SIZE>, BOARD_SIZE>;

    BoardManager();
    ~BoardManager() override;

    void Serialize(engine::Archive& archive) override;
    void OnDestroy() override;

    // ---- Events ----------------------------------------------------------------------------
    engine::Event<bool> OnMovementOnBoardInProgress;
    // (pawn, teleported)
    engine::Event<PawnHandler*, bool> OnPawnMoved;
    engine::Event<PawnHandler*> OnPawnMoveStarted;
    engine::Event<PawnHandler*, int> OnPawnDamaged;
    engine::Event<PawnHandler*, int> OnPawnDamagedByBall;
    engine::Event<PawnHandler*> OnPawnThrowBallComplete;
    // (thrower, receiver)
    engine::Event<PawnHandler*, PawnHandler*> OnPawnRecievedPass;
    engine::Event<PawnHandler*> OnPawnPickedUpBallFromFloor;
    engine::Event<PawnHandler*> OnPawnSelected;
    engine::Event<PawnHandler*> OnAimStarted;
    engine::Event<PawnHandler*> OnAimEnded;
    engine::Event<> OnHighlightMovementTiles;
    engine::Event<> OnHighlightAbilityTiles;
    // Raised by the undo restore; toggled abilities switch themselves off on it.
    engine::Event<> OnUndo;
    static inline engine::Event<CharacterTypes> OnCharacterTalking;
    static void NotifyCharacterTalking(CharacterTypes character) { OnCharacterTalking(character); }

    // ---- State and properties ----------------------------------------------------------------
    bool MovementOnBoardInProgress() const { return _movementOnBoardCounter != 0; }
    PawnHandler* CurrentActionTakingCharacter() const { return _currentActionTakingCharacter.get(); }
    void SetCurrentActionTakingCharacter(PawnHandler* pawn);
    PawnHandler* SelectedPawn() const { return _selectedPawn.get(); }
    void SetSelectedPawn(PawnHandler* pawn);
    // Every resting-ball object, active or not.
    int BallCount() const { return static_cast<int>(_staticBallList.size()); }
    // Active resting balls plus registered pawns that hold the ball.
    int TotalBallCount() const;
    DynamicBallHandler* DynamicBallInstance() const { return _dynamicBallInstance.get(); }
    const std::vector<TileHandler*>& GetHighlightedTiles();
    const MovableMatrix& BoardMovableMatrix() const { return _boardMovableMatrix; }
    TilePos TreeMapPos() const { return _treeMapPos; }
    void SetTreeMapPos(TilePos value);
    engine::GameObject* GetKoedVirelInstance() const { return _koedVirelInstance.get(); }
    TilePos KoedVirelMapPos() const { return _koedVirelMapPos; }
    int FloorLayerMask() const { return _floorLayerMask; }
    int SelectionColliderLayerMask() const { return _selectionColliderLayerMask; }
    int FluffBallMask() const { return _fluffBallMask; }
    int DamageGateLayerMask() const { return _damageGateLayerMask; }

    // Tiles of the objects abilities place; InvalidMapPos when absent.
    TilePos SpawnedBlockMapPos = InvalidMapPos;
    TilePos DamagePillarMapPos = InvalidMapPos;

    // True once a level was loaded; a refused level leaves it false.
    bool IsBoardLoaded() const { return _boardLoaded; }
    // Counts every change to what stands on the tiles; movement fills computed on
    // an older revision are never reused. Code that edits an item list directly
    // must call NotifyBoardChanged.
    unsigned long long BoardRevision() const { return _boardRevision; }
    void NotifyBoardChanged() { ++_boardRevision; }

    // ---- Queries (BoardManager_Queries.cpp) ---------------------------------------------------
    // None off the board; otherwise the first pawn in the tile's list.
    PawnHandler* GetPawnOnMapPos(TilePos mapPos) const;
    // On-board positions only; callers check.
    BoardMovableState GetBoardMovableStateForTile(TilePos mapPos) const;
    ItemList& GetDynamicItemsOnPos(TilePos mapPos);
    const ItemList& GetDynamicItemsOnPos(TilePos mapPos) const;
    // x outer 0..7, y inner 0..7.
    Sequence<TilePos> GetAllMovableTiles() const;
    Sequence<StaticBallHandler*> GetActiveStaticBalls() const;
    Sequence<TilePos> GetTilesWithStaticBalls() const;
    StaticBallHandler* GetBallOnMapPos(TilePos mapPos) const;
    Sequence<StaticBallHandler*> GetBallsOnMapPos(TilePos mapPos) const;
    static WorldPos GetWorldPosFromMapPos(TilePos mapPos);
    TileHandler* GetTileHandler(TilePos mapPos) const;
    bool IsDirectionTraversable(TilePos from, TilePos direction) const;
    bool IsDirectionTraversableAndFree(TilePos from, TilePos direction) const;
    // Each tile once, in discovery order; never the centre.
    std::vector<TilePos> GetAdjacentTiles(TilePos centerTile, bool includeDiagonalTiles) const;
    TilePos GetClosestVacantTile(WorldPos position) const;
    TilePos GetClosestUnblockedTile(WorldPos position, bool avoidDisplaceBallTiles) const;

    // ---- Registration and commands (BoardManager_Queries.cpp) ---------------------------------
    void RegisterPawn(PawnHandler* pawn, bool runPickUpBall);
    void RemovePawnFromBoard(PawnHandler* pawn);
    void SetSelectedCharacter(PawnHandler* selectedPawn);
    void SetAimStarted(PawnHandler* pawn) { OnAimStarted(pawn); }
    void SetAimStopped(PawnHandler* pawn) { OnAimEnded(pawn); }
    void SetMovementOnBoardInProgress(PawnHandler* characterTakingAction);
    void StopMovementOnBoardInProgress();
    void SetMemoriaInProgress(bool isActive, PawnHandler* triggeringPawn);

    // ---- Level loading (BoardManager_Loading.cpp) ---------------------------------------------
    // Checks the level first; a broken level is refused whole with logged errors and builds nothing.
    bool LoadBoard(LevelData* levelData);

    // ---- Movement ranges and paths (BoardManager_Movement.cpp) --------------------------------
    const std::vector<TilePos>& GetStandardMovementTilesForPawn(PawnHandler* pawn, int movementRange,
                                                                bool ignoreObstacles);
    const std::vector<TilePos>& GetStandardMovementTilesForPawn(PawnHandler* pawn, TilePos fromPosition,
                                                                int movementRange, bool ignoreObstacles);
    // Range moves x MovementRange, united with the pawn's movement augmentation.
    const std::vector<TilePos>& GetFinalMovementTilesForPawn(PawnHandler* pawn, int moves);
    // The bonus-ring form from the pawn's tile.
    const std::vector<TilePos>& GetFinalMovementTilesForPawn(PawnHandler* pawn, IMovementSpeedBuff* buff,
                                                             std::vector<TilePos>& bonusTiles);
    void GetPawnsMovementRange(PawnHandler* pawn, int& range, bool& ignoreObstacles);
    std::optional<std::vector<TilePos>> GetPathFromPawnToTile(PawnHandler* pawn, TilePos target);
    int GetPathDistance(PawnHandler* pawn, TilePos from, TilePos to);
    PawnMovementCalculationHelper& MovementCalculator() { return *_pawnMovementCalculator; }

    // ---- Tile highlighting (BoardManager_Highlighting.cpp) ------------------------------------
    void HighlightMovementTilesForPawn(PawnHandler* pawn);
    void HighlightAbilityTiles(const std::vector<TilePos>& tiles, std::function<void(TilePos)> onTilePicked);
    void HighlightSelectedTiles(const std::vector<TilePos>& tiles);
    void HighlightOpponentSelectedTiles(const std::vector<TilePos>& tiles);
    void HighlightAllySelectedTiles(const std::vector<TilePos>& tiles);
    void ClearAllTileHighlights();
    void OnAbilityHighlightedTilePicked(TilePos tile);
    TileHighlightHelper& TileHighlighter() { return *_tileHighlighter; }

    // ---- Map items, acting tiles and obstacles (BoardManager_MapItems.cpp) --------------------
    // None when the tile already has an acting tile or the template gives none.
    ActivatableTileBase* AddActivatableTileToBoard(const std::string& tileTemplate, TilePos mapPos);
    ActivatableTileBase* AddAbilityPickupTileToBoard(TilePos mapPos);
    ActivatableTileBase* AddHealingTileToBoard(TilePos mapPos);
    DamageTrap* AddDamageTrapToBoard(TilePos mapPos);
    ActivatableTileBase* AddSlowTrapToBoard(TilePos mapPos);
    ActivatableTileBase* AddChristmasPresentToTile(TilePos mapPos);
    ActivatableTileBase* AddHPTileToNearestEmptyTile(TilePos target);
    void RemoveActivatableTileFromBoard(ActivatableTileBase* tile, float waitToDestroy);
    bool TryGetActivatableTile(TilePos mapPos, ActivatableTileBase*& activatableTile) const;
    // The tiles of every present, in list order; true when there is one.
    bool TryGetListOfAllPresents(std::vector<TilePos>& presents) const;
    bool DoesTileHavePresent(TilePos tile) const;
    bool IsTileDamageGate(TilePos mapPos) const { return mapPos == DamagePillarMapPos; }
    void RegisterObstacle(TilePos mapPos);
    void DeRegisterObstacle(TilePos mapPos, bool forceCleanUp);
    void AddKoedVirelToBoard(TilePos mapPos, bool fromSaveData);
    const std::vector<engine::Ref<ActivatableTileBase>>& ActivatableTiles() const { return _activatableTileBases; }

    // ---- Resting balls (BoardManager_Balls.cpp) -----------------------------------------------
    void InitStaticBall(TilePos mapPos);
    void RemoveStaticBallFromBoard(StaticBallHandler* ball);
    void PutStaticBallToBoard(TilePos tile);
    void MoveStaticBall(StaticBallHandler* ball, TilePos tile);
    void DropBallOnTile(PawnHandler* pawn, TilePos tile);
    void CheckMultiStaticBallOnSameTileAdjustment(StaticBallHandler* ball);
    void TransformDynamicBallToStaticOne();
    TilePos GetClosestPossibleTileForDynamicBall() const;
    bool DynamicTileShouldDisplaceBall(TilePos tile) const;
    const std::vector<engine::Ref<StaticBallHandler>>& StaticBalls() const { return _staticBallList; }

    // ---- Pick-up check (BoardManager_PickUp.cpp) ----------------------------------------------
    engine::Routine CheckIfPawnCanPickUpBall(PawnHandler* pawn, bool instantaneous);
    void RunCheckIfPawnCanPickUpBall(PawnHandler* pawn, bool instantaneous);
    // Starts an instantaneous check for every active pawn.
    void CheckAllPawnsToPickUpBalls();

    // ---- Moves (BoardManager_Moves.cpp) -------------------------------------------------------
    enum class CustomUndoRule : int { AllowUndo = 0, DisallowUndo = 1, IgnoreUndo = 2 };
    // (target tile, pawn)
    using MoveTween = std::function<engine::Routine(TilePos, PawnHandler*)>;
    // (tile for pawn A, pawn A, tile for pawn B, pawn B)
    using SwapTween = std::function<engine::Routine(TilePos, PawnHandler*, TilePos, PawnHandler*)>;

    engine::Routine MovePawnToTile(PawnHandler* pawn, TilePos targetMapPos, bool isBonusMove);
    engine::Routine CustomMovePawnToTile(PawnHandler* pawn, PawnHandler* instantiater, TilePos targetMapPos,
                                         MoveTween tweenRoutine, CustomUndoRule undoRule,
                                         std::function<void()> callback);
    engine::Routine CustomMoveSwapPawnTiles(PawnHandler* pawnA, PawnHandler* pawnB, SwapTween tweenRoutine,
                                            CustomUndoRule undoRule, std::function<void()> callback);
    engine::Routine AssignPawnToMapPos(PawnHandler* pawn, TilePos tile);
    void SpawnBallMidMatch(TilePos tile);
    engine::Routine SpawnBallMidMatchRoutine(TilePos tile);

    // ---- Snapshots, undo and reset (BoardManager_Snapshots.cpp) -------------------------------
    struct PawnData {
        engine::Ref<PawnHandler> PawnInstance;
        // The object id written as PawnInstance; kept from a record read back so it is written unchanged.
        int PawnInstanceID = 0;
        CharacterTypes CharacterType = CharacterTypes::None;
        virel::Team Team = virel::Team::Team1;
        int HP = 0;
        int MaxHP = 0;
        int AP = 0;
        int Level = 1;
        bool HasBall = false;
        TilePos MapPos = InvalidMapPos;
        int ActiveBuffsFlag = 0;
    };
    struct SnapShotData {
        std::vector<BoardManager::PawnData> PawnData;
        std::vector<TilePos> StaticBallPos;
        std::vector<TilePos> HealingTilePos;
        std::vector<TilePos> DamageTrapPos;
        std::vector<TilePos> ChristmasPresentPos;
        std::vector<TilePos> SlowTrapPos;
        virel::Team CurrentTeam = virel::Team::Team1;
        TilePos KoedVirelTile = InvalidMapPos;
        TilePos SpawnedBlockTile = InvalidMapPos;
        TilePos DamagePillarTile = InvalidMapPos;
        TilePos TreeTile = InvalidMapPos;
        RandomGeneratorState AIRandomState;
    };

    engine::Event<int> OnSnapShotCountChanged;
    engine::Event<> OnSnapShotApplied;

    using SnapShotList = std::vector<SnapShotData>;

    int SnapShotCount() const { return static_cast<int>(_snapShots->size()); }
    SnapShotList& UndoSnapshots() { return *_snapShots; }
    // The stack's list object itself.
    const std::shared_ptr<SnapShotList>& UndoSnapshotList() const { return _snapShots; }
    RandomGeneratorState& AIRandomState() { return _AIRandomState; }
    const SnapShotData& LevelStartSnapShot() const { return _levelStartSnapShot; }
    bool CheatInfiniteUndo() const { return _cheatInfinteUndo; }
    void SetCheatInfiniteUndo(bool value) { _cheatInfinteUndo = value; }

    SnapShotData CreateNewSnapShot();
    // False (logged, board untouched) when the record fails its checks.
    bool ApplySnapShot(SnapShotData snapshot);
    void PushNewUndoSnapShot();
    void Undo();
    void ClearSnapshots();
    void ResetLevel();
    void SaveTransSceneSnapshot();
    void LoadTransSceneSnapshot(CharacterTypes fromCharacter, CharacterTypes toCharacter);
    void RebuildSnapshotPawnData(SnapShotData& snapshot);
    // Append the save record's undo list of a story match (only while an in-match save exists) or of a
    // challenge match; saved entries that fail their checks are logged and skipped.
    void LoadUndoSnapshotsFromSave();
    void LoadUndoSnapshotsFromSave_Challenge();
    void OnMatchStarted(bool isNewMatch);
    void OnTeamTurnStarted(Team team, bool discretely, bool loadingSaveGame);

    // The JSON form of saves and of the scene hand-over.
    static std::string SnapShotToJson(const SnapShotData& snapshot);
    static engine::Json SnapShotToJsonValue(const SnapShotData& snapshot);
    // False (logged) for text or values that are not a sound snapshot; `out` is then untouched.
    static bool SnapShotFromJson(const std::string& text, SnapShotData& out);
    static bool SnapShotFromJsonValue(const engine::Json& value, SnapShotData& out);
    // Empty when sound; otherwise the first fault found.
    static std::string ValidateSnapShot(const SnapShotData& snapshot);
    // ValidateSnapShot, then whether the record can stand on this board as a match: nothing on a
    // pillar of the loaded level, hit points within 1..maximum, opponents present, the knocked-out
    // marker only while the heroine is down. Empty when it can be applied, else the first fault.
    std::string ValidateSnapShotOnBoard(const SnapShotData& snapshot) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // ---- End of snapshots, undo and reset -----------------------------------------------------

    // ---- Throws, hits, melee and ball moves (BoardManager_Throws.cpp) -------------------------
    // Declarations of the throw and ball actions; kept together in this block.
    // (thrower, aim, the thrower's throw effect or none)
    engine::Event<PawnHandler*, const ThrowAimData&, IBallThrowFX*> OnPawnThrowBall;
    // Every CalculateThrow: the first pawn mark that is a hit or a catch, else Undefined.
    static inline engine::Event<ThrowDecalType> OnPredictedThrowHitType;

    // Keeps waiting while the board's dynamic ball (taken when the wait is made) is in the air.
    class WaitForBallToStop final : public engine::CustomYieldInstruction {
    public:
        explicit WaitForBallToStop(DynamicBallHandler* ball);
        bool KeepWaiting() override;

    private:
        engine::Ref<DynamicBallHandler> _ball;
    };

    // A tween moves the ball's transform (the held or resting ball's, or the dynamic one).
    using BallTween = std::function<engine::Routine(engine::Transform*)>;
    using DynamicBallTween = std::function<engine::Routine(DynamicBallHandler*)>;
    using TeleportTween = std::function<engine::Routine(engine::Transform*, WorldPos, WorldPos)>;

    // The predicted path of the aim (borrowed: it changes at the next prediction).
    const BallThrowResult& CalculateThrow(const ThrowAimData& aim);
    engine::Routine ThrowBall(ThrowAimData aim);
    // The damage pipeline of one ball hit on an enemy; deflection was decided before.
    void ShotHitEnemyPawn(PawnHandler* thrower, PawnHandler* target, glm::vec3 velocity, bool isFirstHit);
    bool TryDynamicBallCatchByAlly(PawnHandler* thrower, PawnHandler* target);
    void ApplyDamageToPawn(PawnHandler* target, int damage);
    engine::Routine MeleeDamageRoutine(IMeleeAttack* meleeAttack, PawnHandler* attacker, PawnHandler* target);
    engine::Routine StealBall(PawnHandler* fromPawn, PawnHandler* toPawn, std::function<void()> onBallTook);
    engine::Routine CustomMoveBall(PawnHandler* fromPawn, PawnHandler* toPawn, PawnHandler* instantiater,
                                   BallTween tweenRoutine, bool clearUndoSnapshots, std::function<void()> callback);
    // Refused, with a logged error, when the tile holds no active resting ball.
    engine::Routine CustomMoveBall(TilePos fromTile, PawnHandler* toPawn, PawnHandler* instantiater,
                                   BallTween tweenRoutine);
    engine::Routine CustomMoveDynamicBall(PawnHandler* instantiater, DynamicBallTween tweenRoutine,
                                          std::function<void()> onFinished);
    engine::Coroutine RunCustomMoveDynamicBallRoutine(PawnHandler* instantiater, DynamicBallTween tweenRoutine,
                                                      std::function<void()> onFinished);
    engine::Routine TeleportStaticBallToTile(TilePos fromTile, TilePos toTile, PawnHandler* instantiater,
                                             TeleportTween tweenRoutine, bool clearSnapShots);
    // ---- End of the throw and ball actions ----------------------------------------------------

private:
    static bool OnBoard(TilePos tile) { return tile.x >= 0 && tile.x < BOARD_SIZE && tile.y >= 0 && tile.y < BOARD_SIZE; }
    void Register() override;
    void SetTileState(TilePos tile, BoardMovableState state);
    void RemoveItemFromTile(TilePos tile, const MapItemBase* item);
    // The pawn leaves the tile's list; the tile and its team's mask bit are freed unless another pawn stays.
    void VacatePawnTile(TilePos tile, PawnHandler* pawn);
    // A tile holding a registered pawn is blocked by it, a tile without one never is, and the path-search
    // masks hold exactly the registered pawns. Run after every snapshot apply; a repair is logged.
    void RestorePawnTileInvariant();
    engine::Routine StopMovementCheckRoutine();
    engine::Transform* ObstaclesRoot();
    engine::Transform* BallRoot();
    void ClearLoadedBoard();
    // Where the template's own object stands, for placing copies at its height.
    static float TemplateHeight(const std::string& templateName);
    TilePos ClosestTileMatching(WorldPos position, const std::function<bool(TilePos)>& accept) const;

    int _movementOnBoardCounter = 0;
    engine::Ref<PawnHandler> _currentActionTakingCharacter;
    engine::Ref<PawnHandler> _selectedPawn;

    // Designer data: scene objects by name, templates by asset name.
    std::string _obstaclesRootName;
    std::string _ballRootName;
    engine::Ref<engine::GameObject> _obstaclesRoot;
    engine::Ref<engine::GameObject> _BallRoot;
    int _floorLayerMask = 0;
    int _selectionColliderLayerMask = 0;
    int _fluffBallMask = 0;
    int _damageGateLayerMask = 0;
    std::string _emptyTileTemplate;
    std::string _staticBallTemplate;
    std::string _dynamicBallTemplate;
    std::string _KOedVirel;
    std::string _abilityPickupTemplate;
    std::string _healingTileTemplate;
    std::string _damageTrapTemplate;
    std::string _slowTileTemplate;
    std::string _christmasPresentTemplate;

    std::array<std::array<ItemList, BOARD_SIZE>, BOARD_SIZE> _dynamicItemMatrix;
    ItemList _offBoardItems;
    const ItemList _emptyItems;
    MovableMatrix _boardMovableMatrix{};
    std::vector<engine::Ref<StaticBallHandler>> _staticBallList;
    engine::Ref<DynamicBallHandler> _dynamicBallInstance;
    std::vector<engine::Ref<ActivatableTileBase>> _activatableTileBases;
    std::unique_ptr<TileHighlightHelper> _tileHighlighter;
    std::unique_ptr<PawnMovementCalculationHelper> _pawnMovementCalculator;
    std::function<void(TilePos)> _onAbilityTilePicked;
    engine::Ref<engine::GameObject> _koedVirelInstance;
    TilePos _koedVirelMapPos = InvalidMapPos;
    TilePos _treeMapPos = InvalidMapPos;

    std::vector<engine::Ref<engine::GameObject>> _tileObjects;
    std::vector<TilePos> _finalMovementTiles;
    bool _boardLoaded = false;
    // Undo stack and level-start snapshot (BoardManager_Snapshots.cpp).
    void SubscribeMatchEvents();
    void AppendSavedUndoSnapshots(const SnapShotList* saved);
    void UnsubscribeMatchEvents();
    std::shared_ptr<SnapShotList> _snapShots;
    SnapShotData _levelStartSnapShot;
    RandomGeneratorState _AIRandomState;
    bool _cheatInfinteUndo = false;
    bool _started = false;
    unsigned long long _boardRevision = 0;
};

} // namespace virel
