// Board snapshots: the record and its JSON form, taking and applying them, the
// player's undo stack, the level reset and the scene hand-over.
#include "game/Core/Managers/BoardManager.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/ChristmasPresentTile.h"
#include "game/Core/BoardItems/DamageTrap.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/HealingTile.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/SlowTrap.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

namespace {

// More entries than tiles cannot come from a real board.
constexpr std::size_t kMaxEntries = static_cast<std::size_t>(BoardManager::BOARD_SIZE * BoardManager::BOARD_SIZE);
constexpr int kAllBuffBits = 255;

bool OnBoardTile(TilePos tile) {
    return tile.x >= 0 && tile.x < BoardManager::BOARD_SIZE && tile.y >= 0 && tile.y < BoardManager::BOARD_SIZE;
}

bool OnBoardOrNone(TilePos tile) { return OnBoardTile(tile) || tile == BoardManager::InvalidMapPos; }

engine::Json TileJson(TilePos tile) {
    engine::Json out = engine::Json::object();
    out["x"] = tile.x;
    out["y"] = tile.y;
    return out;
}

engine::Json TileListJson(const std::vector<TilePos>& tiles) {
    engine::Json out = engine::Json::array();
    for (const TilePos& tile : tiles) {
        out.push_back(TileJson(tile));
    }
    return out;
}

// Reads strictly: every member present with the right kind and a 32-bit value.
class Reader {
public:
    std::string error;

    bool Int(const engine::Json& in, const char* name, int& out) {
        if (!in.is_object() || !in.contains(name)) {
            return Fail(std::string("missing member \"") + name + "\"");
        }
        const engine::Json& value = in.at(name);
        if (!value.is_number_integer()) {
            return Fail(std::string("\"") + name + "\" is not an integer");
        }
        const long long number = value.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                                  value.get<unsigned long long>(),
                                                                  static_cast<unsigned long long>(std::numeric_limits<long long>::max())))
                                                            : value.get<long long>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return Fail(std::string("\"") + name + "\" is out of the 32-bit range");
        }
        out = static_cast<int>(number);
        return true;
    }

    bool Bool(const engine::Json& in, const char* name, bool& out) {
        if (!in.is_object() || !in.contains(name) || !in.at(name).is_boolean()) {
            return Fail(std::string("\"") + name + "\" is missing or not true/false");
        }
        out = in.at(name).get<bool>();
        return true;
    }

    bool Tile(const engine::Json& in, TilePos& out) {
        TilePos tile;
        if (!in.is_object() || !Int(in, "x", tile.x) || !Int(in, "y", tile.y)) {
            return Fail(error.empty() ? "a tile is not an {\"x\", \"y\"} object" : error);
        }
        out = tile;
        return true;
    }

    bool Tile(const engine::Json& in, const char* name, TilePos& out) {
        if (!in.is_object() || !in.contains(name)) {
            return Fail(std::string("missing member \"") + name + "\"");
        }
        return Tile(in.at(name), out);
    }

    bool TileList(const engine::Json& in, const char* name, std::vector<TilePos>& out) {
        if (!in.is_object() || !in.contains(name) || !in.at(name).is_array()) {
            return Fail(std::string("\"") + name + "\" is missing or not a list");
        }
        const engine::Json& list = in.at(name);
        if (list.size() > kMaxEntries) {
            return Fail(std::string("\"") + name + "\" has more entries than the board has tiles");
        }
        out.clear();
        out.reserve(list.size());
        for (const engine::Json& entry : list) {
            TilePos tile;
            if (!Tile(entry, tile)) {
                return false;
            }
            out.push_back(tile);
        }
        return true;
    }

private:
    bool Fail(std::string message) {
        if (error.empty()) {
            error = std::move(message);
        }
        return false;
    }
};

bool ReadPawn(Reader& reader, const engine::Json& in, BoardManager::PawnData& out) {
    if (!in.is_object() || !in.contains("PawnInstance") || !in.at("PawnInstance").is_object()) {
        reader.error = "a pawn entry has no \"PawnInstance\" object";
        return false;
    }
    int type = 0;
    int team = 0;
    BoardManager::PawnData pawn;
    if (!reader.Int(in.at("PawnInstance"), "instanceID", pawn.PawnInstanceID) ||
        !reader.Int(in, "CharacterType", type) || !reader.Int(in, "Team", team) || !reader.Int(in, "HP", pawn.HP) ||
        !reader.Int(in, "MaxHP", pawn.MaxHP) || !reader.Int(in, "AP", pawn.AP) || !reader.Int(in, "Level", pawn.Level) ||
        !reader.Bool(in, "HasBall", pawn.HasBall) || !reader.Tile(in, "MapPos", pawn.MapPos) ||
        !reader.Int(in, "ActiveBuffsFlag", pawn.ActiveBuffsFlag)) {
        return false;
    }
    pawn.CharacterType = static_cast<CharacterTypes>(type);
    pawn.Team = static_cast<Team>(team);
    out = std::move(pawn);
    return true;
}

} // namespace

// ---- JSON form ------------------------------------------------------------------------------------

engine::Json BoardManager::SnapShotToJsonValue(const SnapShotData& snapshot) {
    engine::Json out = engine::Json::object();
    engine::Json pawns = engine::Json::array();
    for (const PawnData& pawn : snapshot.PawnData) {
        engine::Json entry = engine::Json::object();
        engine::Json instance = engine::Json::object();
        instance["instanceID"] = pawn.PawnInstance ? pawn.PawnInstance->GetInstanceID() : pawn.PawnInstanceID;
        entry["PawnInstance"] = std::move(instance);
        entry["CharacterType"] = static_cast<int>(pawn.CharacterType);
        entry["Team"] = static_cast<int>(pawn.Team);
        entry["HP"] = pawn.HP;
        entry["MaxHP"] = pawn.MaxHP;
        entry["AP"] = pawn.AP;
        entry["Level"] = pawn.Level;
        entry["HasBall"] = pawn.HasBall;
        entry["MapPos"] = TileJson(pawn.MapPos);
        entry["ActiveBuffsFlag"] = pawn.ActiveBuffsFlag;
        pawns.push_back(std::move(entry));
    }
    out["PawnData"] = std::move(pawns);
    out["StaticBallPos"] = TileListJson(snapshot.StaticBallPos);
    out["HealingTilePos"] = TileListJson(snapshot.HealingTilePos);
    out["DamageTrapPos"] = TileListJson(snapshot.DamageTrapPos);
    out["ChristmasPresentPos"] = TileListJson(snapshot.ChristmasPresentPos);
    out["SlowTrapPos"] = TileListJson(snapshot.SlowTrapPos);
    out["CurrentTeam"] = static_cast<int>(snapshot.CurrentTeam);
    out["KoedVirelTile"] = TileJson(snapshot.KoedVirelTile);
    out["SpawnedBlockTile"] = TileJson(snapshot.SpawnedBlockTile);
    out["DamagePillarTile"] = TileJson(snapshot.DamagePillarTile);
    out["TreeTile"] = TileJson(snapshot.TreeTile);
    engine::Json random = engine::Json::object();
    random["s0"] = snapshot.AIRandomState.s0;
    random["s1"] = snapshot.AIRandomState.s1;
    random["s2"] = snapshot.AIRandomState.s2;
    random["s3"] = snapshot.AIRandomState.s3;
    out["AIRandomState"] = std::move(random);
    return out;
}

std::string BoardManager::SnapShotToJson(const SnapShotData& snapshot) { return SnapShotToJsonValue(snapshot).dump(); }

bool BoardManager::SnapShotFromJson(const std::string& text, SnapShotData& out) {
    engine::Json parsed = engine::Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        VirelLog::Error("The board snapshot is not valid JSON; it is refused");
        return false;
    }
    return SnapShotFromJsonValue(parsed, out);
}

bool BoardManager::SnapShotFromJsonValue(const engine::Json& value, SnapShotData& out) {
    Reader reader;
    SnapShotData read;
    bool ok = value.is_object();
    if (!ok) {
        reader.error = "it is not an object";
    }
    if (ok && (!value.contains("PawnData") || !value.at("PawnData").is_array())) {
        reader.error = "\"PawnData\" is missing or not a list";
        ok = false;
    }
    if (ok && value.at("PawnData").size() > kMaxEntries) {
        reader.error = "\"PawnData\" has more entries than the board has tiles";
        ok = false;
    }
    if (ok) {
        for (const engine::Json& entry : value.at("PawnData")) {
            PawnData pawn;
            if (!ReadPawn(reader, entry, pawn)) {
                ok = false;
                break;
            }
            read.PawnData.push_back(std::move(pawn));
        }
    }
    int team = 0;
    ok = ok && reader.TileList(value, "StaticBallPos", read.StaticBallPos) &&
         reader.TileList(value, "HealingTilePos", read.HealingTilePos) &&
         reader.TileList(value, "DamageTrapPos", read.DamageTrapPos) &&
         reader.TileList(value, "ChristmasPresentPos", read.ChristmasPresentPos) &&
         reader.TileList(value, "SlowTrapPos", read.SlowTrapPos) && reader.Int(value, "CurrentTeam", team) &&
         reader.Tile(value, "KoedVirelTile", read.KoedVirelTile) &&
         reader.Tile(value, "SpawnedBlockTile", read.SpawnedBlockTile) &&
         reader.Tile(value, "DamagePillarTile", read.DamagePillarTile) && reader.Tile(value, "TreeTile", read.TreeTile);
    if (ok) {
        if (!value.contains("AIRandomState") || !value.at("AIRandomState").is_object()) {
            reader.error = "\"AIRandomState\" is missing or not an object";
            ok = false;
        } else {
            const engine::Json& random = value.at("AIRandomState");
            ok = reader.Int(random, "s0", read.AIRandomState.s0) && reader.Int(random, "s1", read.AIRandomState.s1) &&
                 reader.Int(random, "s2", read.AIRandomState.s2) && reader.Int(random, "s3", read.AIRandomState.s3);
        }
    }
    read.CurrentTeam = static_cast<Team>(team);
    if (!ok) {
        VirelLog::Error("The board snapshot is refused: " + reader.error);
        return false;
    }
    const std::string fault = ValidateSnapShot(read);
    if (!fault.empty()) {
        VirelLog::Error("The board snapshot is refused: " + fault);
        return false;
    }
    out = std::move(read);
    return true;
}

std::string BoardManager::ValidateSnapShot(const SnapShotData& snapshot) {
    const std::vector<TilePos>* lists[] = {&snapshot.StaticBallPos, &snapshot.HealingTilePos, &snapshot.DamageTrapPos,
                                           &snapshot.ChristmasPresentPos, &snapshot.SlowTrapPos};
    if (snapshot.PawnData.size() > kMaxEntries) {
        return "more pawn entries than the board has tiles";
    }
    std::set<std::pair<int, int>> pawnTiles;
    for (std::size_t i = 0; i < snapshot.PawnData.size(); ++i) {
        const PawnData& pawn = snapshot.PawnData[i];
        const std::string which = "pawn entry " + std::to_string(i) + ": ";
        const int type = static_cast<int>(pawn.CharacterType);
        if (pawn.CharacterType == CharacterTypes::None || !IsNamedCharacterType(type)) {
            return which + "unknown character type " + std::to_string(type);
        }
        if (!IsKnownTeam(static_cast<int>(pawn.Team))) {
            return which + "unknown team " + std::to_string(static_cast<int>(pawn.Team));
        }
        if (pawn.HP < 0 || pawn.MaxHP < 0 || pawn.AP < 0 || pawn.Level < 0) {
            return which + "negative hit points, action points or level";
        }
        if (pawn.MaxHP > 0 && pawn.HP > pawn.MaxHP) {
            return which + "hit points above the maximum";
        }
        if ((pawn.ActiveBuffsFlag & ~kAllBuffBits) != 0) {
            return which + "unknown buff bits " + std::to_string(pawn.ActiveBuffsFlag);
        }
        if (!OnBoardTile(pawn.MapPos)) {
            return which + "tile " + ToText(pawn.MapPos) + " is off the board";
        }
        if (!pawnTiles.insert({pawn.MapPos.x, pawn.MapPos.y}).second) {
            return which + "a second pawn on tile " + ToText(pawn.MapPos);
        }
    }
    std::set<std::pair<int, int>> specialTiles;
    for (const std::vector<TilePos>* list : lists) {
        if (list->size() > kMaxEntries) {
            return "a tile list has more entries than the board has tiles";
        }
        for (const TilePos& tile : *list) {
            if (!OnBoardTile(tile)) {
                return "tile " + ToText(tile) + " is off the board";
            }
            // A board holds at most one acting tile per tile; resting balls may share one.
            if (list != &snapshot.StaticBallPos && !specialTiles.insert({tile.x, tile.y}).second) {
                return "a second special tile on tile " + ToText(tile);
            }
        }
    }
    if (!IsKnownTeam(static_cast<int>(snapshot.CurrentTeam))) {
        return "unknown current team " + std::to_string(static_cast<int>(snapshot.CurrentTeam));
    }
    for (const TilePos& tile :
         {snapshot.KoedVirelTile, snapshot.SpawnedBlockTile, snapshot.DamagePillarTile, snapshot.TreeTile}) {
        if (!OnBoardOrNone(tile)) {
            return "marker tile " + ToText(tile) + " is neither on the board nor (-1, -1)";
        }
    }
    return {};
}

// ---- Taking and applying --------------------------------------------------------------------------

BoardManager::SnapShotData BoardManager::CreateNewSnapShot() {
    SnapShotData snapshot;
    if (kestrel::Service<TeamManager>::IsValid()) {
        const std::vector<PawnHandler*> pawns = kestrel::Service<TeamManager>::Instance()->GetAllActivePawns();
        snapshot.PawnData.reserve(pawns.size());
        for (PawnHandler* pawn : pawns) {
            PawnData entry;
            entry.PawnInstance = pawn;
            entry.PawnInstanceID = pawn->GetInstanceID();
            entry.CharacterType = pawn->CharacterType;
            entry.Team = pawn->PawnTeam;
            entry.HP = pawn->HP();
            entry.MaxHP = pawn->MaxHP();
            entry.AP = pawn->AP();
            entry.Level = pawn->Level();
            entry.HasBall = pawn->IsHoldingBall();
            entry.MapPos = pawn->MapPos();
            entry.ActiveBuffsFlag = pawn->GetBuffFlags();
            snapshot.PawnData.push_back(std::move(entry));
        }
    }
    snapshot.StaticBallPos.reserve(_staticBallList.size());
    for (const engine::Ref<StaticBallHandler>& ball : _staticBallList) {
        if (ball && ball->gameObject()->activeSelf()) {
            snapshot.StaticBallPos.push_back(ball->MapPos());
        }
    }
    snapshot.HealingTilePos.reserve(4);
    snapshot.DamageTrapPos.reserve(4);
    snapshot.ChristmasPresentPos.reserve(4);
    snapshot.SlowTrapPos.reserve(4);
    // Other kinds (ability pick-ups) are not recorded.
    for (const engine::Ref<ActivatableTileBase>& tile : _activatableTileBases) {
        if (!tile) {
            continue;
        }
        if (dynamic_cast<HealingTile*>(tile.get()) != nullptr) {
            snapshot.HealingTilePos.push_back(tile->MapPos());
        } else if (dynamic_cast<DamageTrap*>(tile.get()) != nullptr) {
            snapshot.DamageTrapPos.push_back(tile->MapPos());
        } else if (dynamic_cast<SlowTrap*>(tile.get()) != nullptr) {
            snapshot.SlowTrapPos.push_back(tile->MapPos());
        } else if (dynamic_cast<ChristmasPresentTile*>(tile.get()) != nullptr) {
            snapshot.ChristmasPresentPos.push_back(tile->MapPos());
        }
    }
    snapshot.CurrentTeam = kestrel::Service<MatchManager>::IsValid()
                               ? kestrel::Service<MatchManager>::Instance()->CurrentActiveTeam()
                               : Team::Team1;
    snapshot.KoedVirelTile = _koedVirelMapPos;
    snapshot.SpawnedBlockTile = SpawnedBlockMapPos;
    snapshot.DamagePillarTile = DamagePillarMapPos;
    snapshot.TreeTile = _treeMapPos;
    snapshot.AIRandomState = _AIRandomState;
    return snapshot;
}

bool BoardManager::ApplySnapShot(SnapShotData snapshot) {
    const std::string fault = ValidateSnapShotOnBoard(snapshot);
    if (!fault.empty()) {
        VirelLog::Error("The board snapshot is refused: " + fault);
        return false;
    }
    if (!kestrel::Service<TeamManager>::IsValid()) {
        VirelLog::Error("The board snapshot cannot be applied without a team manager");
        return false;
    }
    TeamManager* teams = kestrel::Service<TeamManager>::Instance();

    // Any entry whose pawn is gone (not only the first) sends the whole record through the rebuild.
    const bool needsRebuild = std::any_of(snapshot.PawnData.begin(), snapshot.PawnData.end(),
                                          [](const PawnData& entry) { return !entry.PawnInstance; });
    if (needsRebuild) {
        for (PawnData& entry : snapshot.PawnData) {
            entry.PawnInstance.reset();
        }
        const std::vector<PawnHandler*> existing = teams->GetAllActivePawns();
        RebuildSnapshotPawnData(snapshot);
        if (std::any_of(snapshot.PawnData.begin(), snapshot.PawnData.end(),
                        [](const PawnData& entry) { return !entry.PawnInstance; })) {
            // Pawns made for this record go again, so a refused record changes nothing.
            for (PawnHandler* pawn : teams->GetAllActivePawns()) {
                if (std::find(existing.begin(), existing.end(), pawn) == existing.end()) {
                    teams->DestroyPawn(pawn);
                }
            }
            VirelLog::Error("The board snapshot is refused: a pawn of the record could not be created");
            return false;
        }
    }

    for (PawnHandler* pawn : teams->GetAllActivePawns()) {
        const bool referenced = std::any_of(snapshot.PawnData.begin(), snapshot.PawnData.end(),
                                            [pawn](const PawnData& entry) { return entry.PawnInstance.get() == pawn; });
        if (!referenced) {
            teams->DestroyPawn(pawn);
        }
    }

    for (const engine::Ref<StaticBallHandler>& ball : std::vector<engine::Ref<StaticBallHandler>>(_staticBallList)) {
        if (ball && ball->gameObject()->activeSelf()) {
            RemoveStaticBallFromBoard(ball.get());
        }
    }

    for (const PawnData& entry : snapshot.PawnData) {
        PawnHandler* pawn = entry.PawnInstance.get();
        if (pawn == nullptr) {
            continue;
        }
        pawn->UndoFromData(entry);
        const TilePos current = pawn->MapPos();
        if (current != entry.MapPos) {
            VacatePawnTile(current, pawn);
            pawn->transform()->SetPosition(
                glm::vec3(static_cast<float>(entry.MapPos.x), 0.0f, static_cast<float>(entry.MapPos.y)));
        }
    }
    for (const PawnData& entry : snapshot.PawnData) {
        PawnHandler* pawn = entry.PawnInstance.get();
        if (pawn == nullptr) {
            continue;
        }
        if (pawn->MapPos() != entry.MapPos) {
            pawn->SetMapPos(entry.MapPos);
            RegisterPawn(pawn, false);
            RunCheckIfPawnCanPickUpBall(pawn, false);
        }
        pawn->ApplyBuffsFromFlag(entry.ActiveBuffsFlag);
    }

    for (const TilePos& tile : snapshot.StaticBallPos) {
        PutStaticBallToBoard(tile);
    }

    for (const TilePos& tile : snapshot.HealingTilePos) {
        AddHealingTileToBoard(tile);
    }
    for (const TilePos& tile : snapshot.DamageTrapPos) {
        AddDamageTrapToBoard(tile);
    }
    for (const TilePos& tile : snapshot.SlowTrapPos) {
        AddSlowTrapToBoard(tile);
    }
    for (const TilePos& tile : snapshot.ChristmasPresentPos) {
        AddChristmasPresentToTile(tile);
    }
    // Tiles that exist but are not in the record stay, except presents: those placed after it go.
    std::vector<TilePos> presents;
    TryGetListOfAllPresents(presents);
    for (const TilePos& tile : presents) {
        if (std::find(snapshot.ChristmasPresentPos.begin(), snapshot.ChristmasPresentPos.end(), tile) ==
            snapshot.ChristmasPresentPos.end()) {
            AbilityEvents::NotifyRemovePresentViaUndo(tile);
        }
    }

    _AIRandomState = snapshot.AIRandomState;
    SpawnedBlockMapPos = snapshot.SpawnedBlockTile;
    DamagePillarMapPos = snapshot.DamagePillarTile;
    _treeMapPos = snapshot.TreeTile;

    if (_koedVirelMapPos != snapshot.KoedVirelTile) {
        if (_koedVirelMapPos != InvalidMapPos && _koedVirelInstance) {
            engine::Object::Destroy(_koedVirelInstance.get());
            _koedVirelInstance.reset();
            SetTileState(_koedVirelMapPos, GetPawnOnMapPos(_koedVirelMapPos) != nullptr
                                               ? BoardMovableState::DynamicBlocked
                                               : BoardMovableState::Movable);
            _koedVirelMapPos = InvalidMapPos;
            NotifyBoardChanged();
        }
        if (snapshot.KoedVirelTile != InvalidMapPos) {
            AddKoedVirelToBoard(snapshot.KoedVirelTile, true);
        }
    }
    NotifyBoardChanged();
    RestorePawnTileInvariant();
    OnSnapShotApplied();
    return true;
}

void BoardManager::RebuildSnapshotPawnData(SnapShotData& snapshot) {
    if (!kestrel::Service<TeamManager>::IsValid()) {
        VirelLog::Error("RebuildSnapshotPawnData needs a team manager");
        return;
    }
    TeamManager* teams = kestrel::Service<TeamManager>::Instance();
    teams->PrepareForRebuildFromSnapshot();
    std::vector<PawnHandler*> pool = teams->GetAllActivePawns();
    for (PawnData& entry : snapshot.PawnData) {
        auto found = std::find_if(pool.begin(), pool.end(),
                                  [&entry](PawnHandler* pawn) { return pawn->CharacterType == entry.CharacterType; });
        PawnHandler* pawn = nullptr;
        if (found != pool.end()) {
            pawn = *found;
            pool.erase(found);
        } else {
            pawn = teams->CreatePawn(entry.CharacterType, entry.MapPos, entry.Team, entry.Level, true, true);
        }
        entry.PawnInstance = pawn;
        if (pawn != nullptr) {
            entry.PawnInstanceID = pawn->GetInstanceID();
        }
    }
}

// ---- Undo stack and reset -------------------------------------------------------------------------

void BoardManager::PushNewUndoSnapShot() {
    if (!kestrel::Service<MatchManager>::IsValid() ||
        kestrel::Service<MatchManager>::Instance()->CurrentActiveTeam() != Team::Team1) {
        return;
    }
    _snapShots->push_back(CreateNewSnapShot());
    OnSnapShotCountChanged(SnapShotCount());
}

void BoardManager::Undo() {
    if (_snapShots->empty()) {
        return;
    }
    SnapShotData top = std::move(_snapShots->back());
    _snapShots->pop_back();
    OnSnapShotCountChanged(SnapShotCount());
    if (!ApplySnapShot(std::move(top))) {
        return;
    }
    OnUndo();
    AnalyticsService::SendUndoPressed();
}

void BoardManager::ClearSnapshots() {
    if (_cheatInfinteUndo) {
        return;
    }
    _snapShots->clear();
    OnSnapShotCountChanged(0);
}

void BoardManager::ResetLevel() {
    ApplySnapShot(_levelStartSnapShot);
    ClearSnapshots();
}

void BoardManager::OnMatchStarted(bool /*isNewMatch*/) {
    const int seed = MatchSeed::Current();
    _AIRandomState = DeterministicRNG::CreateRandomState(MatchSeed::ComputerSeed(seed));
    if (_dynamicBallInstance) {
        _dynamicBallInstance->SetRandomSeed(MatchSeed::BallSeed(seed));
    }
    _levelStartSnapShot = CreateNewSnapShot();
}

void BoardManager::OnTeamTurnStarted(Team /*team*/, bool /*discretely*/, bool /*loadingSaveGame*/) { ClearSnapshots(); }

void BoardManager::LoadUndoSnapshotsFromSave() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return;
    }
    const SaveGameManager* save = kestrel::Service<SaveGameManager>::Instance();
    if (!save->InMatchSaveExists()) {
        return;
    }
    AppendSavedUndoSnapshots(save->GetUndoSnapshot());
}

void BoardManager::LoadUndoSnapshotsFromSave_Challenge() {
    const SnapShotList* saved = kestrel::Service<SaveGameManager>::IsValid()
                                    ? kestrel::Service<SaveGameManager>::Instance()->GetChallengeUndo()
                                    : nullptr;
    AppendSavedUndoSnapshots(saved);
}

void BoardManager::AppendSavedUndoSnapshots(const SnapShotList* saved) {
    if (saved != nullptr && saved != _snapShots.get()) {
        for (const SnapShotData& snapshot : *saved) {
            const std::string fault = ValidateSnapShotOnBoard(snapshot);
            if (!fault.empty()) {
                VirelLog::Error("A saved undo snapshot is refused: " + fault);
                continue;
            }
            _snapShots->push_back(snapshot);
        }
    }
    OnSnapShotCountChanged(SnapShotCount());
}

// ---- Scene hand-over ------------------------------------------------------------------------------

void BoardManager::SaveTransSceneSnapshot() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        VirelLog::Error("SaveTransSceneSnapshot needs the save-game service");
        return;
    }
    kestrel::Service<SaveGameManager>::Instance()->SetTransSceneSnapShot(SnapShotToJson(CreateNewSnapShot()));
}

void BoardManager::LoadTransSceneSnapshot(CharacterTypes fromCharacter, CharacterTypes toCharacter) {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return;
    }
    SaveGameManager* save = kestrel::Service<SaveGameManager>::Instance();
    const std::string text = save->TransSceneSnapShot();
    if (text.empty()) {
        return;
    }
    SnapShotData snapshot;
    if (!SnapShotFromJson(text, snapshot)) {
        return;
    }
    for (PawnData& entry : snapshot.PawnData) {
        if (entry.CharacterType == fromCharacter) {
            entry.CharacterType = toCharacter;
        }
    }
    if (!ApplySnapShot(std::move(snapshot))) {
        return;
    }
    CheckAllPawnsToPickUpBalls();
    save->SetTransSceneSnapShot(std::string());
}

void BoardManager::CheckAllPawnsToPickUpBalls() {
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetAllActivePawns()) {
        RunCheckIfPawnCanPickUpBall(pawn, true);
    }
}

// ---- Match events ---------------------------------------------------------------------------------

void BoardManager::Start() {
    _started = true;
    SubscribeMatchEvents();
}

void BoardManager::OnEnable() {
    if (_started) {
        SubscribeMatchEvents();
    }
}

void BoardManager::OnDisable() { UnsubscribeMatchEvents(); }

void BoardManager::SubscribeMatchEvents() {
    UnsubscribeMatchEvents();
    MatchManager::OnMatchStarted.Add(this, [this](bool isNewMatch) { OnMatchStarted(isNewMatch); });
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnStarted.Add(
            this, [this](Team team, bool discretely, bool loading) { OnTeamTurnStarted(team, discretely, loading); });
    }
}

void BoardManager::UnsubscribeMatchEvents() {
    MatchManager::OnMatchStarted.RemoveAll(this);
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnStarted.RemoveAll(this);
    }
}

} // namespace virel
