#pragma once
// The match scene's service that holds both teams' pawns: it chooses the
// level's opposing team variant, creates every pawn (the player's team from
// the lineup, the opposing team from the level, challenge teams, pawns spawned
// in play), turns a pawn's knock-out into its events and its removal, decides
// when a team is eliminated and asks the match to end, revives pawns for undo,
// and carries the heroine's empowerment and the nightmare run's hit points.
//
// A knocked-out pawn is in no team list; it stays pending from the
// registration of its death until its knock-out completes, and its object is
// deactivated, not destroyed, so that undo can revive it. The last completion
// of a team, not the last registration, decides its elimination.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "kestrel/core/Service.h"

namespace virel {

class AbilityDefinitions;
class ChallengeDefinition;
class CharacterDefinitionList;
class LevelData;
class MasteryDefinitions;
class MemoriaDefinitions;
class PawnHandler;

class TeamManager : public kestrel::Service<TeamManager> {
public:
    using RoutineFactory = std::function<engine::Routine()>;

    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- Events ----------------------------------------------------------------------------
    engine::Event<Team> OnTeamEliminated;
    engine::Event<Team> OnTeamAtZeroAP;
    engine::Event<PawnHandler*> OnPawnAtZeroAP;
    engine::Event<PawnHandler*> OnPawnEliminated;
    engine::Event<PawnHandler*> OnBeginPawnEliminationVFX;
    engine::Event<PawnHandler*> OnPawnKOComplete;
    engine::Event<PawnHandler*> OnPawnSilentlyRemoved;
    engine::Event<PawnHandler*> OnPawnSpawnedDuringMatch;
    engine::Event<PawnHandler*> OnPawnMaxHPChanged;

    // ---- Designer data -------------------------------------------------------------------------
    const CharacterDefinitionList* CharacterDefinitions() const { return _characterDefinitions.get(); }
    const virel::AbilityDefinitions* AbilityDefinitions() const { return _abilityDefinitions.get(); }
    const virel::MemoriaDefinitions* MemoriaDefinitions() const { return _memoriaDefinitions.get(); }
    const virel::MasteryDefinitions* MasteryDefinitions() const { return _masteryDefinitions.get(); }
    void SetCharacterDefinitions(std::shared_ptr<CharacterDefinitionList> definitions);
    void SetAbilityDefinitions(std::shared_ptr<virel::AbilityDefinitions> definitions);
    void SetMemoriaDefinitions(std::shared_ptr<virel::MemoriaDefinitions> definitions);
    const std::string& PawnHandlerTemplate() const { return _pawnHandlerTemplate; }

    // ---- Set-up and creation -------------------------------------------------------------------
    // Keeps the level and chooses its opposing team variant.
    void Init(LevelData* levelData);
    const std::vector<CharacterTypes>& InitialOpponentTeam() const { return _initialOpponentTeam; }
    void CreatePawnsForPlayerTeam(const std::vector<CharacterTypes>& characters);
    void CreatePawnsForOpponentTeam();
    void CreatePawnsForChallenge(const ChallengeDefinition& challengeData);
    // With the ability and the default hit points; null (logged) when the pawn cannot be made.
    PawnHandler* CreatePawn(CharacterTypes type, TilePos mapPos, Team team, int level, bool suppressEvent,
                            bool runPickUpBall);
    PawnHandler* CreatePawn(CharacterTypes type, TilePos mapPos, Team team, int level, bool suppressEvent,
                            bool initAbility, bool runPickUpBall, int startingHP);
    // The team lists, for a snapshot to rebuild pawns into.
    void PrepareForRebuildFromSnapshot();

    // ---- Queries -------------------------------------------------------------------------------
    bool HasTeamList(Team team) const;
    // The team's active pawns in creation order (empty while the list does not exist).
    std::vector<PawnHandler*> GetTeamList(Team team) const;
    // The player team's pawns, then the opposing team's.
    std::vector<PawnHandler*> GetAllActivePawns() const;
    int GetAllActivePawnCount() const;
    PawnHandler* GetCharacterWithTypeAndTeam(CharacterTypes type, Team team) const;
    static Team GetOpponentTeam(Team team) { return team == Team::Team1 ? Team::Team2 : Team::Team1; }
    int GetTeamLayer(Team team) const { return team == Team::Team1 ? _team1Layer : _team2Layer; }
    int GetTeamLayerMask(Team team) const { return team == Team::Team1 ? _team1LayerMask : _team2LayerMask; }
    int GetCurrentPawnCountForTeam(Team team) const;
    int GetInitialPawnCountForTeam(Team team) const { return team == Team::Team1 ? _initialCountTeam1 : _initialCountTeam2; }
    // No pawn of the team has action points left (true for an empty team).
    bool IsTeamAtZeroAP(Team team) const;
    bool AreDeadPawnsPendingCleanUp() const;

    // ---- Turn hooks ----------------------------------------------------------------------------
    void ResetTeamForNewTurn(Team team, bool isFirstTurn);
    void HandleTurnEnd(Team currentActiveTeam);

    // ---- Removal and revival -------------------------------------------------------------------
    // The pawn's hit points reached 0 (or a script removes it). Silent removals raise no
    // knock-out events; immediate ones complete within this call.
    void RegisterPawnDeath(PawnHandler* pawnToDie, bool silent, bool immediate, std::function<void()> onKOComplete);
    engine::Routine RemovePawnSilentlyRoutine(PawnHandler* pawnToRemove);
    void RemovePawnSilentlyAndImmediately(PawnHandler* pawnToRemove);
    // Off the team and the board and destroyed, without events.
    void DestroyPawn(PawnHandler* pawnToDestroy);
    // Replaces the pawn's standard knock-out (one per pawn).
    void RegisterCustomDeathRoutineForPawn(PawnHandler* pawn, RoutineFactory routine);
    void RevivePawn(PawnHandler* pawn);
    void NotifyPawnMaxHPChanged(PawnHandler* pawn);

    // The heroine's empowerment without its conditions.
    void ManuallyEmpowerVirel();

protected:
    void Register() override;

private:
    using PawnList = std::vector<engine::Ref<PawnHandler>>;

    std::optional<PawnList>& ListOf(Team team) { return team == Team::Team1 ? _team1Pawns : _team2Pawns; }
    const std::optional<PawnList>& ListOf(Team team) const { return team == Team::Team1 ? _team1Pawns : _team2Pawns; }
    int ChooseVariant(int count);
    engine::Transform* PawnsRoot() const;
    void SetTeamLayer(engine::GameObject* object, int layer);
    engine::Routine StandardKnockOutRoutine(engine::Ref<PawnHandler> pawn, bool silent, std::function<void()> onKOComplete);
    engine::Routine CustomKnockOutRoutine(engine::Ref<PawnHandler> pawn, RoutineFactory routine, bool silent,
                                          std::function<void()> onKOComplete);
    void CompleteKnockOut(engine::Ref<PawnHandler> pawn, Team team, TilePos tile, CharacterTypes type, bool silent,
                          const std::function<void()>& onKOComplete);
    void HandleAPUsed(PawnHandler* pawn);
    void HandleMatchStarted(bool isNewMatch);
    void HandleMatchConcluded(Team winningTeam);
    void EmpowerVirel();
    void ShowHealEffect(const glm::vec3& position);
    engine::Routine RestoreHPForAlterEgo(engine::Ref<PawnHandler> pawn, engine::Ref<PawnHandler> alterEgo, float delay);

    // Designer references.
    std::string _pawnsRootPath;
    std::string _pawnHandlerTemplate;
    std::string _characterDefinitionsAsset;
    std::string _abilityDefinitionsAsset;
    std::string _memoriaDefinitionsAsset;
    std::string _masteryDefinitionsAsset;
    int _team1LayerMask = 0;
    int _team2LayerMask = 0;
    std::string _healVfx_template;
    engine::AudioEvent _hpBuff_sfx;

    std::shared_ptr<CharacterDefinitionList> _characterDefinitions;
    std::shared_ptr<virel::AbilityDefinitions> _abilityDefinitions;
    std::shared_ptr<virel::MemoriaDefinitions> _memoriaDefinitions;
    std::shared_ptr<virel::MasteryDefinitions> _masteryDefinitions;

    int _team1Layer = 0;
    int _team2Layer = 0;
    std::optional<PawnList> _team1Pawns;
    std::optional<PawnList> _team2Pawns;
    int _initialCountTeam1 = 0;
    int _initialCountTeam2 = 0;
    std::vector<CharacterTypes> _initialOpponentTeam;
    engine::Ref<LevelData> _levelData;
    PawnList _deadPawnsPendingCleanUp;
    std::vector<std::pair<engine::Ref<PawnHandler>, RoutineFactory>> _customDeathRoutineDictionary;

    engine::ListenerId _apUsedHook = 0;
    engine::ListenerId _matchStartedHook = 0;
    engine::ListenerId _matchConcludedHook = 0;
    engine::Ref<engine::Component> _matchConcludedSource;
};

} // namespace virel
