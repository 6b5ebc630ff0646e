#include "game/Core/Managers/TeamManager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/HelperClasses/FollowTargetObject.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TeamManager);

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}
MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}
SaveGameManager* Save() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}
bool InChallengeFloor() {
    return kestrel::Service<RunManager>::IsValid() && kestrel::Service<RunManager>::Instance()->InChallengeFloor();
}

// The base-2 logarithm of a one-bit mask, truncated.
int LayerOfMask(int mask) {
    if (mask <= 0) {
        return 0;
    }
    return static_cast<int>(std::log2(static_cast<double>(static_cast<unsigned>(mask))));
}

glm::vec3 TileWorld(TilePos tile) { return {static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)}; }

} // namespace

// ---- Set-up --------------------------------------------------------------------------------------

void TeamManager::Serialize(engine::Archive& archive) {
    archive.Field("_pawnsRoot", _pawnsRootPath);
    archive.Field("_pawnHandlerTemplate", _pawnHandlerTemplate);
    archive.Field("_characterDefinitions", _characterDefinitionsAsset);
    archive.Field("_abilityDefinitions", _abilityDefinitionsAsset);
    archive.Field("_memoriaDefinitions", _memoriaDefinitionsAsset);
    archive.Field("_masteryDefinitions", _masteryDefinitionsAsset);
    archive.Field("_team1LayerMask", _team1LayerMask);
    archive.Field("_team2LayerMask", _team2LayerMask);
    archive.Field("_healVfx_template", _healVfx_template);
    archive.Field("_hpBuff_sfx", _hpBuff_sfx);
}

void TeamManager::Register() {
    Service<TeamManager>::Register();
    _team1Layer = LayerOfMask(_team1LayerMask);
    _team2Layer = LayerOfMask(_team2LayerMask);
    if (!_characterDefinitionsAsset.empty()) {
        _characterDefinitions = CharacterDefinitionList::Load(_characterDefinitionsAsset);
    }
    if (!_abilityDefinitionsAsset.empty()) {
        _abilityDefinitions = AbilityDefinitions::Load(_abilityDefinitionsAsset);
    }
    if (!_memoriaDefinitionsAsset.empty()) {
        _memoriaDefinitions = MemoriaDefinitions::Load(_memoriaDefinitionsAsset);
    }
    if (!_masteryDefinitionsAsset.empty()) {
        _masteryDefinitions = MasteryDefinitions::Load(_masteryDefinitionsAsset);
    }
}

void TeamManager::OnEnable() {
    _apUsedHook = PawnHandler::OnAPUsed.Add(this, [this](PawnHandler* pawn) { HandleAPUsed(pawn); });
    if (MatchManager* match = Match()) {
        _matchStartedHook = MatchManager::OnMatchStarted.Add(this, [this](bool isNew) { HandleMatchStarted(isNew); });
        _matchConcludedHook = match->OnMatchConcluded.Add(this, [this](Team winner) { HandleMatchConcluded(winner); });
        _matchConcludedSource = match;
    }
}

void TeamManager::OnDisable() {
    PawnHandler::OnAPUsed.Remove(_apUsedHook);
    MatchManager::OnMatchStarted.Remove(_matchStartedHook);
    if (auto* match = dynamic_cast<MatchManager*>(_matchConcludedSource.get())) {
        match->OnMatchConcluded.Remove(_matchConcludedHook);
    }
    _matchConcludedSource.reset();
}

void TeamManager::SetCharacterDefinitions(std::shared_ptr<CharacterDefinitionList> definitions) {
    _characterDefinitions = std::move(definitions);
}
void TeamManager::SetAbilityDefinitions(std::shared_ptr<virel::AbilityDefinitions> definitions) {
    _abilityDefinitions = std::move(definitions);
}
void TeamManager::SetMemoriaDefinitions(std::shared_ptr<virel::MemoriaDefinitions> definitions) {
    _memoriaDefinitions = std::move(definitions);
}

int TeamManager::ChooseVariant(int count) {
    SaveGameManager* save = Save();
    if (save == nullptr || !save->IsReady()) {
        return engine::Random::Range(0, count);
    }
    const int stored = save->OpponentTeamIndex();
    if (stored >= 0 && stored < count) {
        return stored;
    }
    if (stored == -1) {
        const int drawn = engine::Random::Range(0, count);
        save->SetOpponentTeamIndex(drawn);
        return drawn;
    }
    // Also a negative index other than -1: it cannot index a variant either.
    const engine::Scene* levelScene = MatchManager::GetLevelScene();
    VirelLog::Error(std::string("Savegame contains an opponentTeamIndex which is not valid for level: ") +
                    (levelScene != nullptr ? levelScene->name() : std::string()));
    return 0;
}

void TeamManager::Init(LevelData* levelData) {
    _levelData = levelData;
    _initialOpponentTeam.clear();
    if (levelData == nullptr) {
        return;
    }
    const SaveGameManager* save = Save();
    const std::vector<OpponentTeam>* variants = nullptr;
    if (save != nullptr && save->IsNightmareRun() && levelData->UseAltTeamForNightmareMatch &&
        !levelData->GetAltNightmareTeam().empty()) {
        variants = &levelData->GetAltNightmareTeam();
    } else if (!levelData->OpponentTeams.empty()) {
        variants = &levelData->OpponentTeams;
    }
    if (variants == nullptr) {
        return;
    }
    _initialOpponentTeam = (*variants)[ChooseVariant(static_cast<int>(variants->size()))].Team;
}

engine::Transform* TeamManager::PawnsRoot() const {
    if (_pawnsRootPath.empty()) {
        return nullptr;
    }
    if (engine::Transform* child = transform()->Find(_pawnsRootPath)) {
        return child;
    }
    engine::GameObject* found = engine::GameObject::Find(_pawnsRootPath);
    return found != nullptr ? found->transform() : nullptr;
}

void TeamManager::CreatePawnsForPlayerTeam(const std::vector<CharacterTypes>& characters) {
    const LevelData* level = _levelData.get();
    const std::size_t tiles = level != nullptr ? level->PlayerStartTiles.size() : 0;
    const std::size_t count = std::min(tiles, characters.size());
    _initialCountTeam1 = static_cast<int>(count);
    _team1Pawns = PawnList();
    _team1Pawns->reserve(count);
    SaveGameManager* save = Save();
    const NightmareData* nightmare = save != nullptr && save->IsNightmareRun() ? save->GetNightmareData() : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const int startingHP = nightmare != nullptr ? nightmare->GetCurrentHP(characters[i]) : -1;
        CreatePawn(characters[i], level->PlayerStartTiles[i], Team::Team1, 1, true, true, true, startingHP);
    }
}

void TeamManager::CreatePawnsForOpponentTeam() {
    const LevelData* level = _levelData.get();
    const std::size_t tiles = level != nullptr ? level->OpponentStartTiles.size() : 0;
    const std::size_t count = std::min(tiles, _initialOpponentTeam.size());
    _initialCountTeam2 = static_cast<int>(count);
    _team2Pawns = PawnList();
    _team2Pawns->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        CreatePawn(_initialOpponentTeam[i], level->OpponentStartTiles[i], Team::Team2, 1, true, true, true, -1);
    }
}

void TeamManager::CreatePawnsForChallenge(const ChallengeDefinition& challengeData) {
    const LevelData* level = _levelData.get();
    _team1Pawns = PawnList();
    _team1Pawns->reserve(3);
    std::size_t i = 0;
    for (const ChallengeCharacterDefinition& member : challengeData.GetTeam()) {
        if (level == nullptr || i >= level->PlayerStartTiles.size()) {
            break;
        }
        PawnHandler* pawn =
            CreatePawn(member.Type, level->PlayerStartTiles[i], Team::Team1, 1, true, false, true, -1);
        if (pawn != nullptr) {
            pawn->SetChallengeOverwrite(member);
        }
        ++i;
    }
    _initialCountTeam1 = static_cast<int>(_team1Pawns->size());
}

PawnHandler* TeamManager::CreatePawn(CharacterTypes type, TilePos mapPos, Team team, int level, bool suppressEvent,
                                     bool runPickUpBall) {
    return CreatePawn(type, mapPos, team, level, suppressEvent, true, runPickUpBall, -1);
}

PawnHandler* TeamManager::CreatePawn(CharacterTypes type, TilePos mapPos, Team team, int level, bool suppressEvent,
                                     bool initAbility, bool runPickUpBall, int startingHP) {
    if (_characterDefinitions == nullptr) {
        _characterDefinitions = std::make_shared<CharacterDefinitionList>();
    }
    const CharacterDefAsset* definition = _characterDefinitions->GetCharacter(type);

    engine::GameObject* object =
        _pawnHandlerTemplate.empty()
            ? nullptr
            : engine::Templates::Instantiate(_pawnHandlerTemplate, TileWorld(mapPos), kNoRotation, PawnsRoot());
    PawnHandler* pawn = object != nullptr ? object->GetComponent<PawnHandler>() : nullptr;
    if (pawn == nullptr) {
        VirelLog::Error("The pawn template '" + _pawnHandlerTemplate + "' gives no PawnHandler; " + ToString(type) +
                        " is not created");
        if (object != nullptr) {
            engine::Object::Destroy(object);
        }
        return nullptr;
    }
    std::optional<PawnList>& list = ListOf(team);
    if (!list) {
        list = PawnList();
    }
    list->emplace_back(pawn);

    AbilityTypes ability = definition->AbilityType;
    if (team == Team::Team1 && initAbility) {
        if (const SaveGameManager* save = Save()) {
            level = definition->GetLevelFromXP(save->GetCharacterXP(type));
            if (type == CharacterTypes::Virel && save->IsTutorialCompleted()) {
                ability = save->VirelAbility();
                pawn->SetMemoria(save->VirelMemoria());
            }
        }
        if (const LevelData* levelData = _levelData.get();
            levelData != nullptr && levelData->ForceDisablePlayerAbilities && type != CharacterTypes::Decoy) {
            ability = AbilityTypes::None;
        }
    }
    pawn->Init(type, definition, team, initAbility ? ability : AbilityTypes::None, level, mapPos, startingHP);
    if (BoardManager* board = Board()) {
        board->RegisterPawn(pawn, runPickUpBall);
    }
    if (type != CharacterTypes::Virel) {
        if (definition->PermanentMemoria != MemoriaTypes::None) {
            pawn->SetMemoria(definition->PermanentMemoria);
        } else if (const MemoriaTypes granted = definition->GetMemoria(level); granted != MemoriaTypes::None) {
            pawn->SetMemoria(granted);
        }
    }
    if (_team1Layer != GetTeamLayer(team)) {
        SetTeamLayer(object, GetTeamLayer(team));
    }
    object->SetName("Pawn_" + ToString(type) + "_" + std::to_string(list->size()));
    if (!suppressEvent) {
        OnPawnSpawnedDuringMatch(pawn);
    }
    return pawn;
}

void TeamManager::SetTeamLayer(engine::GameObject* object, int layer) {
    if (object->layer() == _team1Layer) {
        object->SetLayer(layer);
    }
    for (engine::Transform* child : object->transform()->children()) {
        SetTeamLayer(child->gameObject(), layer);
    }
}

void TeamManager::PrepareForRebuildFromSnapshot() {
    if (!_team1Pawns) {
        _team1Pawns = PawnList();
        _team1Pawns->reserve(3);
    }
    if (!_team2Pawns) {
        _team2Pawns = PawnList();
        _team2Pawns->reserve(6);
    }
}

// ---- Queries -------------------------------------------------------------------------------------

bool TeamManager::HasTeamList(Team team) const { return ListOf(team).has_value(); }

std::vector<PawnHandler*> TeamManager::GetTeamList(Team team) const {
    std::vector<PawnHandler*> pawns;
    if (const std::optional<PawnList>& list = ListOf(team)) {
        pawns.reserve(list->size());
        for (const auto& pawn : *list) {
            if (PawnHandler* live = pawn.get()) {
                pawns.push_back(live);
            }
        }
    }
    return pawns;
}

std::vector<PawnHandler*> TeamManager::GetAllActivePawns() const {
    std::vector<PawnHandler*> pawns = GetTeamList(Team::Team1);
    for (PawnHandler* pawn : GetTeamList(Team::Team2)) {
        pawns.push_back(pawn);
    }
    return pawns;
}

int TeamManager::GetAllActivePawnCount() const {
    return GetCurrentPawnCountForTeam(Team::Team1) + GetCurrentPawnCountForTeam(Team::Team2);
}

PawnHandler* TeamManager::GetCharacterWithTypeAndTeam(CharacterTypes type, Team team) const {
    for (PawnHandler* pawn : GetTeamList(team)) {
        if (pawn->CharacterType == type) {
            return pawn;
        }
    }
    return nullptr;
}

int TeamManager::GetCurrentPawnCountForTeam(Team team) const {
    return static_cast<int>(GetTeamList(team).size());
}

bool TeamManager::IsTeamAtZeroAP(Team team) const {
    for (PawnHandler* pawn : GetTeamList(team)) {
        if (pawn->AP() > 0) {
            return false;
        }
    }
    return true;
}

bool TeamManager::AreDeadPawnsPendingCleanUp() const { return !_deadPawnsPendingCleanUp.empty(); }

// ---- Turn hooks ----------------------------------------------------------------------------------

void TeamManager::ResetTeamForNewTurn(Team team, bool isFirstTurn) {
    for (PawnHandler* pawn : GetTeamList(team)) {
        pawn->ResetForNewTurn(isFirstTurn);
    }
}

void TeamManager::HandleTurnEnd(Team currentActiveTeam) {
    for (PawnHandler* pawn : GetTeamList(currentActiveTeam)) {
        pawn->HandleTurnEnd();
    }
}

void TeamManager::HandleAPUsed(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    if (pawn->AP() == 0) {
        OnPawnAtZeroAP(pawn);
    }
    if (IsTeamAtZeroAP(pawn->PawnTeam)) {
        OnTeamAtZeroAP(pawn->PawnTeam);
    }
}

// ---- Removal -------------------------------------------------------------------------------------

void TeamManager::RegisterPawnDeath(PawnHandler* pawnToDie, bool silent, bool immediate,
                                    std::function<void()> onKOComplete) {
    if (pawnToDie == nullptr) {
        return;
    }
    engine::Ref<PawnHandler> pawn(pawnToDie);
    pawnToDie->SetKOedByTeamManager();
    if (silent) {
        OnPawnSilentlyRemoved(pawnToDie);
    } else {
        OnPawnEliminated(pawnToDie);
    }
    if (std::optional<PawnList>& list = ListOf(pawnToDie->PawnTeam)) {
        std::erase_if(*list, [pawnToDie](const engine::Ref<PawnHandler>& entry) {
            return entry.RawUnchecked() == pawnToDie || !entry;
        });
    }
    _deadPawnsPendingCleanUp.push_back(pawn);

    const auto custom = std::find_if(_customDeathRoutineDictionary.begin(), _customDeathRoutineDictionary.end(),
                                     [pawnToDie](const auto& entry) { return entry.first.get() == pawnToDie; });
    if (custom != _customDeathRoutineDictionary.end()) {
        StartCoroutine(CustomKnockOutRoutine(pawn, custom->second, silent, std::move(onKOComplete)));
    } else if (immediate) {
        pawnToDie->gameObject()->SetActive(false);
        CompleteKnockOut(pawn, pawnToDie->PawnTeam, pawnToDie->MapPos(), pawnToDie->CharacterType, silent, onKOComplete);
    } else {
        StartCoroutine(StandardKnockOutRoutine(pawn, silent, std::move(onKOComplete)));
    }
}

engine::Routine TeamManager::CustomKnockOutRoutine(engine::Ref<PawnHandler> pawn, RoutineFactory routine, bool silent,
                                                   std::function<void()> onKOComplete) {
    const Team team = pawn->PawnTeam;
    const TilePos tile = pawn->MapPos();
    const CharacterTypes type = pawn->CharacterType;
    if (routine) {
        engine::Coroutine custom = StartCoroutine(routine());
        if (custom.IsRunning()) {
            co_await custom;
        }
    }
    CompleteKnockOut(pawn, team, tile, type, silent, onKOComplete);
}

engine::Routine TeamManager::StandardKnockOutRoutine(engine::Ref<PawnHandler> pawn, bool silent,
                                                     std::function<void()> onKOComplete) {
    const Team team = pawn->PawnTeam;
    const TilePos tile = pawn->MapPos();
    const CharacterTypes type = pawn->CharacterType;
    const float deathDuration = pawn->DeathDuration;
    OnBeginPawnEliminationVFX(pawn.get());
    if (kestrel::Service<PoolManager>::IsValid()) {
        PoolManager::EffectPool& pool = kestrel::Service<PoolManager>::Instance()->PawnKnockedOutVfx();
        if (pool.HasTemplate()) {
            if (engine::ParticleSystem* effect = pool.SpawnFromPool(pawn->transform()->position(), kNoRotation)) {
                if (auto* follow = effect->gameObject()->GetComponent<FollowTargetObject>()) {
                    follow->SetTarget(pawn->transform());
                }
            }
        }
    }
    co_await engine::WaitForSeconds{deathDuration};
    if (PawnHandler* live = pawn.get()) {
        live->gameObject()->SetActive(false);
    }
    CompleteKnockOut(pawn, team, tile, type, silent, onKOComplete);
}

void TeamManager::CompleteKnockOut(engine::Ref<PawnHandler> pawn, Team team, TilePos tile, CharacterTypes type,
                                   bool silent, const std::function<void()>& onKOComplete) {
    PawnHandler* live = pawn.get();
    std::erase_if(_deadPawnsPendingCleanUp, [&pawn](const engine::Ref<PawnHandler>& entry) {
        return entry.RawUnchecked() == pawn.RawUnchecked() || !entry;
    });
    if (onKOComplete) {
        onKOComplete();
    }
    if (!silent && live != nullptr) {
        OnPawnKOComplete(live);
    }
    BoardManager* board = Board();
    if (board != nullptr && live != nullptr) {
        board->RemovePawnFromBoard(live);
    }
    if (type == CharacterTypes::Virel && board != nullptr) {
        board->AddKoedVirelToBoard(tile, false);
    }
    if (team == Team::Team1 && _levelData && _levelData->LevelResetCondition() == LevelResetConditions::OnKnockOut) {
        if (MatchManager* match = Match()) {
            match->ResetMatch();
        }
        return;
    }
    if (!GetTeamList(team).empty()) {
        return;
    }
    for (const auto& pending : _deadPawnsPendingCleanUp) {
        if (pending && pending->PawnTeam == team) {
            return;
        }
    }
    OnTeamEliminated(team);
    if (MatchManager* match = Match()) {
        match->TryEndMatch(GetOpponentTeam(team));
    }
}

engine::Routine TeamManager::RemovePawnSilentlyRoutine(PawnHandler* pawnToRemove) {
    auto done = std::make_shared<bool>(false);
    RegisterPawnDeath(pawnToRemove, true, false, [done] { *done = true; });
    while (!*done) {
        co_await engine::NextFrame{};
    }
}

void TeamManager::RemovePawnSilentlyAndImmediately(PawnHandler* pawnToRemove) {
    RegisterPawnDeath(pawnToRemove, true, true, nullptr);
}

void TeamManager::DestroyPawn(PawnHandler* pawnToDestroy) {
    if (pawnToDestroy == nullptr) {
        return;
    }
    BoardManager* board = Board();
    if (board != nullptr && board->SelectedPawn() == pawnToDestroy) {
        board->SetSelectedCharacter(nullptr);
    }
    if (std::optional<PawnList>& list = ListOf(pawnToDestroy->PawnTeam)) {
        std::erase_if(*list, [pawnToDestroy](const engine::Ref<PawnHandler>& entry) {
            return entry.RawUnchecked() == pawnToDestroy || !entry;
        });
    }
    if (board != nullptr) {
        board->RemovePawnFromBoard(pawnToDestroy);
    }
    engine::Object::Destroy(pawnToDestroy->gameObject());
}

void TeamManager::RegisterCustomDeathRoutineForPawn(PawnHandler* pawn, RoutineFactory routine) {
    if (pawn == nullptr) {
        return;
    }
    for (const auto& entry : _customDeathRoutineDictionary) {
        if (entry.first.get() == pawn) {
            VirelLog::Error("A custom death routine is already registered for " + pawn->gameObject()->name());
            return;
        }
    }
    _customDeathRoutineDictionary.emplace_back(engine::Ref<PawnHandler>(pawn), std::move(routine));
}

void TeamManager::RevivePawn(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    std::optional<PawnList>& list = ListOf(pawn->PawnTeam);
    if (!list) {
        list = PawnList();
    }
    list->emplace_back(pawn);
    if (BoardManager* board = Board()) {
        board->RegisterPawn(pawn, true);
    }
    pawn->gameObject()->SetActive(true);
    OnPawnSpawnedDuringMatch(pawn);
}

void TeamManager::NotifyPawnMaxHPChanged(PawnHandler* pawn) { OnPawnMaxHPChanged(pawn); }

// ---- The heroine's empowerment and nightmare hit points ------------------------------------------

void TeamManager::HandleMatchStarted(bool isNewMatch) {
    const SaveGameManager* save = Save();
    if (!isNewMatch || save == nullptr || !save->IsReady() || !save->saveData()->RunShufflerData.EmpowerVirel) {
        return;
    }
    if (InChallengeFloor() || !save->IsTutorialCompleted()) {
        return;
    }
    EmpowerVirel();
}

void TeamManager::ManuallyEmpowerVirel() { EmpowerVirel(); }

void TeamManager::EmpowerVirel() {
    PawnHandler* heroine = GetCharacterWithTypeAndTeam(CharacterTypes::Virel, Team::Team1);
    if (heroine == nullptr) {
        heroine = GetCharacterWithTypeAndTeam(CharacterTypes::VirelWithCrystalJacket, Team::Team1);
    }
    if (heroine == nullptr) {
        return;
    }
    heroine->SetNewHP(heroine->MaxHP() + 1, heroine->HP() + 1);
    ShowHealEffect(TileWorld(heroine->MapPos()));
    _hpBuff_sfx.Post(heroine->gameObject());
}

void TeamManager::ShowHealEffect(const glm::vec3& position) {
    if (_healVfx_template.empty()) {
        return;
    }
    if (engine::GameObject* effect = engine::Templates::Instantiate(_healVfx_template, position, kNoRotation)) {
        engine::Object::Destroy(effect, 2.0f);
    }
}

void TeamManager::HandleMatchConcluded(Team winningTeam) {
    SaveGameManager* save = Save();
    if (winningTeam != Team::Team1 || save == nullptr || !save->IsNightmareRun()) {
        return;
    }
    if ((_levelData && _levelData->IsRestFloor) || InChallengeFloor()) {
        return;
    }
    NightmareData* nightmare = save->GetNightmareData();
    if (nightmare == nullptr) {
        return;
    }
    for (CharacterTypes character : save->Lineup()) {
        PawnHandler* pawn = GetCharacterWithTypeAndTeam(character, Team::Team1);
        if (pawn == nullptr) {
            nightmare->SaveHP(character, character == CharacterTypes::Virel ? 1 : 0);
            continue;
        }
        PawnHandler* alterEgo = character == CharacterTypes::Charlie
                                    ? GetCharacterWithTypeAndTeam(CharacterTypes::CharlieAlterEgo, Team::Team1)
                                    : nullptr;
        if (alterEgo != nullptr) {
            StartCoroutine(RestoreHPForAlterEgo(pawn, alterEgo, 1.0f));
            nightmare->SaveHP(character, std::min(pawn->HP() + 1, pawn->MaxHP()));
        } else {
            nightmare->SaveHP(character, std::min(pawn->HP(), pawn->MaxHP()));
        }
    }
}

engine::Routine TeamManager::RestoreHPForAlterEgo(engine::Ref<PawnHandler> pawn, engine::Ref<PawnHandler> alterEgo,
                                                  float delay) {
    if (PawnHandler* copy = alterEgo.get()) {
        RegisterPawnDeath(copy, false, false, nullptr);
    }
    co_await engine::WaitForSeconds{delay};
    if (PawnHandler* live = pawn.get()) {
        ShowHealEffect(live->transform()->position());
    }
}

} // namespace virel
