#include "game/Core/BoardLoading/LevelData.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/HelperClasses/VectorExtensions.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LevelData);

namespace {

using engine::Json;

const char* const kResetNames[] = {"None", "OnKnockOut", "OnPlayerTurnEnd"};

bool OnBoard(const TilePos& tile) { return tile.x >= 0 && tile.x < 8 && tile.y >= 0 && tile.y < 8; }

// A character type as its enumeration name or its number; unknown numbers are kept for Validate to name.
bool ReadCharacterType(const Json& json, CharacterTypes& out) {
    if (json.is_string()) {
        const std::optional<CharacterTypes> parsed = ParseCharacterType(json.get<std::string>());
        if (!parsed) {
            return false;
        }
        out = *parsed;
        return true;
    }
    if (const std::optional<int> number = engine::JsonInteger<int>(json)) {
        out = static_cast<CharacterTypes>(*number);
        return true;
    }
    return false;
}

// A list field: null reads as empty, and one bad item refuses the whole list.
template <typename T, typename ReadItem>
bool ReadList(const Json& json, std::vector<T>& out, ReadItem readItem) {
    if (json.is_null()) {
        out.clear();
        return true;
    }
    if (!json.is_array()) {
        return false;
    }
    std::vector<T> parsed;
    for (const Json& item : json) {
        T entry{};
        if (!readItem(item, entry)) {
            return false;
        }
        parsed.push_back(std::move(entry));
    }
    out = std::move(parsed);
    return true;
}

bool ReadCharacterList(const Json& json, std::vector<CharacterTypes>& out) {
    return ReadList(json, out, ReadCharacterType);
}

Json CharacterListJson(const std::vector<CharacterTypes>& types) {
    Json list = Json::array();
    for (CharacterTypes type : types) {
        list.push_back(static_cast<int>(type));
    }
    return list;
}

bool ReadTeams(const Json& json, std::vector<OpponentTeam>& out) {
    return ReadList(json, out, [](const Json& item, OpponentTeam& team) {
        return item.is_object() && (!item.contains("Team") || ReadCharacterList(item["Team"], team.Team));
    });
}

Json TeamsJson(const std::vector<OpponentTeam>& teams) {
    Json list = Json::array();
    for (const OpponentTeam& team : teams) {
        list.push_back(Json{{"Team", CharacterListJson(team.Team)}});
    }
    return list;
}

bool ReadOpponents(const Json& json, std::vector<CharacterWithTile>& out) {
    return ReadList(json, out, [](const Json& item, CharacterWithTile& entry) {
        return item.is_object() && item.contains("Type") && item.contains("MapPos") &&
               ReadCharacterType(item["Type"], entry.Type) && BoardFieldIO::ReadTile(item["MapPos"], entry.MapPos);
    });
}

bool ReadAudioOverrides(const Json& json, std::optional<std::vector<AudioOverrideHolder>>& out) {
    if (json.is_null()) {
        out.reset();
        return true;
    }
    std::vector<AudioOverrideHolder> parsed;
    const bool ok = ReadList(json, parsed, [](const Json& item, AudioOverrideHolder& holder) {
        if (!item.is_object()) {
            return false;
        }
        try {
            if (item.contains("AudioOverride")) {
                holder.AudioOverride = item["AudioOverride"].get<engine::AudioSwitch>();
            }
        } catch (const std::exception&) {
            return false;
        }
        if (item.contains("MapPositions") && !item["MapPositions"].is_null()) {
            std::vector<TilePos> cells;
            if (!ReadList(item["MapPositions"], cells, BoardFieldIO::ReadTile)) {
                return false;
            }
            holder.MapPositions = std::move(cells);
        }
        return true;
    });
    if (ok) {
        out = std::move(parsed);
    }
    return ok;
}

} // namespace

void LevelData::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        WriteFields(archive);
        return;
    }
    std::string asset = _levelAsset;
    archive.Field("_levelAsset", asset);
    if (!asset.empty() && asset != _levelAsset) {
        _levelAsset = asset;
        const std::string file = "levels/" + asset;
        std::optional<Json> fields = engine::Resources::LoadJson(file);
        if (!fields || !fields->is_object()) {
            const std::string problem = "level file '" + file + ".json' is missing or not an object";
            engine::Debug::LogError(archive.context() + ": " + problem);
            _readProblems.push_back(problem);
        } else {
            engine::Archive fromFile = engine::Archive::Reader(*fields, "data/" + file + ".json");
            ReadFields(fromFile);
        }
    }
    ReadFields(archive);
}

void LevelData::ReadFields(engine::Archive& archive) {
    const Json* in = archive.input();
    auto custom = [&](const char* name, auto&& read) {
        if (in == nullptr || !in->contains(name)) {
            return;
        }
        if (!read((*in)[name])) {
            const std::string problem = std::string("field '") + name + "' cannot be read";
            engine::Debug::LogError(archive.context() + ": " + problem);
            _readProblems.push_back(problem);
        }
    };
    const int errorsBefore = archive.errorCount();

    BoardFieldIO::TileList(archive, "PlayerStartTiles", PlayerStartTiles, &_readProblems);
    BoardFieldIO::TileList(archive, "OpponentStartTiles", OpponentStartTiles, &_readProblems);
    BoardFieldIO::TileList(archive, "BallTiles", BallTiles, &_readProblems);
    custom("OpponentTeams", [this](const Json& j) { return ReadTeams(j, OpponentTeams); });
    custom("TestPlayers", [this](const Json& j) { return ReadCharacterList(j, TestPlayers); });
    custom("TeamCompositionOverride", [this](const Json& j) { return ReadCharacterList(j, TeamCompositionOverride); });
    BoardFieldIO::TileList(archive, "PriorityTargetTiles", PriorityTargetTiles, &_readProblems);
    BoardFieldIO::Tile(archive, "StartingHPTile", StartingHPTile, &_readProblems);
    archive.Field("ShowPriorityTargetHighligths", ShowPriorityTargetHighligths);
    archive.Field("ShowStartingHPTile", ShowStartingHPTile);
    archive.Field("ForceDisablePlayerAbilities", ForceDisablePlayerAbilities);
    archive.Field("SkipWinOutro", SkipWinOutro);
    archive.Field("SkipLoadoutPhase", SkipLoadoutPhase);
    archive.Field("AwardDoubleXP", AwardDoubleXP);
    archive.Field("SuppressQuips", SuppressQuips);
    archive.Field("IsRestFloor", IsRestFloor);
    archive.Field("IgnoreDifficultyBuffs", IgnoreDifficultyBuffs);
    custom("levelResetCondition", [this](const Json& j) {
        if (const std::optional<int> number = engine::JsonInteger<int>(j)) {
            levelResetCondition = static_cast<LevelResetConditions>(*number);
            return true;
        }
        if (j.is_string()) {
            for (int i = 0; i < 3; ++i) {
                if (j.get<std::string>() == kResetNames[i]) {
                    levelResetCondition = static_cast<LevelResetConditions>(i);
                    return true;
                }
            }
        }
        return false;
    });
    archive.Field("_startingCameraAngle", _startingCameraAngle);
    archive.Field("_defaultAudioSwitch", _defaultAudioSwitch);
    custom("_audioOverrides", [this](const Json& j) { return ReadAudioOverrides(j, _audioOverrides); });
    archive.Field("_audioTileDivision", _audioTileDivision);
    BoardFieldIO::TileList(archive, "BlockedTiles", BlockedTiles, &_readProblems);
    archive.Field("UseAltTeamForNightmareMatch", UseAltTeamForNightmareMatch);
    custom("_altNightmareTeam", [this](const Json& j) { return ReadTeams(j, _altNightmareTeam); });
    BoardFieldIO::TileList(archive, "GuttersSouth", GuttersSouth, &_readProblems);
    BoardFieldIO::TileList(archive, "GuttersWest", GuttersWest, &_readProblems);
    custom("Opponents", [this](const Json& j) { return ReadOpponents(j, Opponents); });
    archive.Field("ObstaclesRoot", _obstaclesRootName);

    if (archive.errorCount() > errorsBefore) {
        _readProblems.push_back(std::to_string(archive.errorCount() - errorsBefore) + " field(s) of " +
                                archive.context() + " have the wrong type");
    }
}

void LevelData::WriteFields(engine::Archive& archive) {
    Json& out = *archive.output();
    archive.Field("_levelAsset", _levelAsset);
    BoardFieldIO::TileList(archive, "PlayerStartTiles", PlayerStartTiles);
    BoardFieldIO::TileList(archive, "OpponentStartTiles", OpponentStartTiles);
    BoardFieldIO::TileList(archive, "BallTiles", BallTiles);
    out["OpponentTeams"] = TeamsJson(OpponentTeams);
    out["TestPlayers"] = CharacterListJson(TestPlayers);
    out["TeamCompositionOverride"] = CharacterListJson(TeamCompositionOverride);
    BoardFieldIO::TileList(archive, "PriorityTargetTiles", PriorityTargetTiles);
    BoardFieldIO::Tile(archive, "StartingHPTile", StartingHPTile);
    archive.Field("ShowPriorityTargetHighligths", ShowPriorityTargetHighligths);
    archive.Field("ShowStartingHPTile", ShowStartingHPTile);
    archive.Field("ForceDisablePlayerAbilities", ForceDisablePlayerAbilities);
    archive.Field("SkipWinOutro", SkipWinOutro);
    archive.Field("SkipLoadoutPhase", SkipLoadoutPhase);
    archive.Field("AwardDoubleXP", AwardDoubleXP);
    archive.Field("SuppressQuips", SuppressQuips);
    archive.Field("IsRestFloor", IsRestFloor);
    archive.Field("IgnoreDifficultyBuffs", IgnoreDifficultyBuffs);
    out["levelResetCondition"] = static_cast<int>(levelResetCondition);
    archive.Field("_startingCameraAngle", _startingCameraAngle);
    archive.Field("_defaultAudioSwitch", _defaultAudioSwitch);
    if (_audioOverrides) {
        Json holders = Json::array();
        for (const AudioOverrideHolder& holder : *_audioOverrides) {
            Json entry{{"AudioOverride", holder.AudioOverride}};
            entry["MapPositions"] = holder.MapPositions ? BoardFieldIO::TileListJson(*holder.MapPositions) : Json();
            holders.push_back(std::move(entry));
        }
        out["_audioOverrides"] = std::move(holders);
    } else {
        out["_audioOverrides"] = nullptr;
    }
    archive.Field("_audioTileDivision", _audioTileDivision);
    BoardFieldIO::TileList(archive, "BlockedTiles", BlockedTiles);
    archive.Field("UseAltTeamForNightmareMatch", UseAltTeamForNightmareMatch);
    out["_altNightmareTeam"] = TeamsJson(_altNightmareTeam);
    BoardFieldIO::TileList(archive, "GuttersSouth", GuttersSouth);
    BoardFieldIO::TileList(archive, "GuttersWest", GuttersWest);
    Json opponents = Json::array();
    for (const CharacterWithTile& entry : Opponents) {
        opponents.push_back(Json{{"Type", static_cast<int>(entry.Type)}, {"MapPos", BoardFieldIO::TileJson(entry.MapPos)}});
    }
    out["Opponents"] = std::move(opponents);
    archive.Field("ObstaclesRoot", _obstaclesRootName);
}

void LevelData::Awake() {
    if (!Opponents.empty()) {
        OpponentTeam team;
        for (const CharacterWithTile& entry : Opponents) {
            if (std::find(OpponentStartTiles.begin(), OpponentStartTiles.end(), entry.MapPos) == OpponentStartTiles.end()) {
                OpponentStartTiles.push_back(entry.MapPos);
            }
            team.Team.push_back(entry.Type);
        }
        OpponentTeams.push_back(std::move(team));
        Opponents.clear();
    }

    _audioDict.reset();
    if (_audioOverrides) {
        std::map<TilePos, engine::AudioSwitch, TileLess> cells;
        for (const AudioOverrideHolder& holder : *_audioOverrides) {
            if (!holder.MapPositions) {
                continue;
            }
            for (const TilePos& cell : *holder.MapPositions) {
                cells.emplace(cell, holder.AudioOverride);  // the first holder naming a cell wins
            }
        }
        if (!cells.empty()) {
            _audioDict = std::move(cells);
        }
    }

    if (!ObstaclesRoot && !_obstaclesRootName.empty()) {
        if (engine::Transform* child = transform()->Find(_obstaclesRootName)) {
            ObstaclesRoot = child->gameObject();
        } else {
            ObstaclesRoot = engine::GameObject::Find(_obstaclesRootName);
        }
    }
    if (!ObstaclesRoot) {
        engine::GameObject* root = engine::GameObject::Create("Obstacles", gameObject()->scene());
        root->transform()->SetParent(transform(), false);
        ObstaclesRoot = root;
    }
}

TilePos LevelData::GetModifiedPosFromWorldPos(WorldPos worldPos) const {
    using Utils::Vector::VectorExtensions;
    const float d = static_cast<float>(_audioTileDivision);
    const float cx = ((worldPos.x + 0.5f) - 0.5f / d) * d;
    const float cy = ((worldPos.z + 0.5f) - 0.5f / d) * d;
    return TilePos(VectorExtensions::RoundHalfToEven(cx), VectorExtensions::RoundHalfToEven(cy));
}

void LevelData::GetAudioOverrideForPosition(WorldPos worldPos, engine::AudioSwitch& audioSwitch) const {
    if (_audioDict) {
        auto it = _audioDict->find(GetModifiedPosFromWorldPos(worldPos));
        if (it != _audioDict->end()) {
            audioSwitch = it->second;
            return;
        }
    }
    audioSwitch = _defaultAudioSwitch;
}

std::vector<std::string> LevelData::Validate() const {
    std::vector<std::string> problems = _readProblems;
    auto checkTiles = [&problems](const char* name, const std::vector<TilePos>& tiles) {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (!OnBoard(tiles[i])) {
                problems.push_back(std::string(name) + "[" + std::to_string(i) + "] " + ToText(tiles[i]) +
                                   " lies outside the board (0..7)");
            }
        }
    };
    checkTiles("PlayerStartTiles", PlayerStartTiles);
    checkTiles("OpponentStartTiles", OpponentStartTiles);
    checkTiles("BallTiles", BallTiles);
    checkTiles("PriorityTargetTiles", PriorityTargetTiles);
    checkTiles("BlockedTiles", BlockedTiles);
    checkTiles("GuttersSouth", GuttersSouth);
    checkTiles("GuttersWest", GuttersWest);
    if (!OnBoard(StartingHPTile)) {
        problems.push_back("StartingHPTile " + ToText(StartingHPTile) + " lies outside the board (0..7)");
    }
    for (std::size_t i = 0; i < Opponents.size(); ++i) {
        if (!OnBoard(Opponents[i].MapPos)) {
            problems.push_back("Opponents[" + std::to_string(i) + "] " + ToText(Opponents[i].MapPos) +
                               " lies outside the board (0..7)");
        }
    }

    auto checkTypes = [&problems](const std::string& name, const std::vector<CharacterTypes>& types) {
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (!IsNamedCharacterType(static_cast<int>(types[i]))) {
                problems.push_back(name + "[" + std::to_string(i) + "] is the unknown character type " +
                                   std::to_string(static_cast<int>(types[i])));
            }
        }
    };
    for (std::size_t t = 0; t < OpponentTeams.size(); ++t) {
        checkTypes("OpponentTeams[" + std::to_string(t) + "].Team", OpponentTeams[t].Team);
    }
    for (std::size_t t = 0; t < _altNightmareTeam.size(); ++t) {
        checkTypes("_altNightmareTeam[" + std::to_string(t) + "].Team", _altNightmareTeam[t].Team);
    }
    checkTypes("TestPlayers", TestPlayers);
    checkTypes("TeamCompositionOverride", TeamCompositionOverride);
    for (std::size_t i = 0; i < Opponents.size(); ++i) {
        checkTypes("Opponents[" + std::to_string(i) + "].Type", {Opponents[i].Type});
    }
    const int reset = static_cast<int>(levelResetCondition);
    if (reset < 0 || reset > 2) {
        problems.push_back("levelResetCondition " + std::to_string(reset) + " is not a known reset condition");
    }
    if (_audioTileDivision < 1) {
        problems.push_back("_audioTileDivision " + std::to_string(_audioTileDivision) + " must be at least 1");
    }

    // One pawn per tile, and never on a blocked tile.
    std::vector<std::pair<TilePos, std::string>> pawnTiles;
    auto claim = [&](const char* list, std::size_t i, const TilePos& tile) {
        const std::string label = std::string(list) + "[" + std::to_string(i) + "] " + ToText(tile);
        for (const auto& [other, otherLabel] : pawnTiles) {
            if (other == tile) {
                problems.push_back(label + " is also " + otherLabel + ": two pawns cannot start on one tile");
                return;
            }
        }
        if (std::find(BlockedTiles.begin(), BlockedTiles.end(), tile) != BlockedTiles.end()) {
            problems.push_back(label + " is a blocked tile");
        }
        pawnTiles.emplace_back(tile, label);
    };
    for (std::size_t i = 0; i < PlayerStartTiles.size(); ++i) {
        claim("PlayerStartTiles", i, PlayerStartTiles[i]);
    }
    for (std::size_t i = 0; i < OpponentStartTiles.size(); ++i) {
        claim("OpponentStartTiles", i, OpponentStartTiles[i]);
    }
    return problems;
}

std::vector<std::string> LevelData::ValidateForMatch() const {
    std::vector<std::string> problems;
    if (PlayerStartTiles.empty()) {
        problems.push_back("PlayerStartTiles is empty: the player's team has nowhere to start");
    }
    // The older Opponents form becomes a team on Awake; until then it counts as one.
    if (OpponentTeams.empty() && Opponents.empty()) {
        problems.push_back("OpponentTeams is empty: a match without opponents never ends");
    }
    auto checkTeams = [&](const std::string& name, const std::vector<OpponentTeam>& teams) {
        for (std::size_t t = 0; t < teams.size(); ++t) {
            const std::string label = name + "[" + std::to_string(t) + "].Team";
            if (teams[t].Team.empty()) {
                problems.push_back(label + " is empty: a match without opponents never ends");
            } else if (teams[t].Team.size() > OpponentStartTiles.size()) {
                problems.push_back(label + " has " + std::to_string(teams[t].Team.size()) + " members but there are " +
                                   std::to_string(OpponentStartTiles.size()) + " OpponentStartTiles");
            }
        }
    };
    checkTeams("OpponentTeams", OpponentTeams);
    checkTeams("_altNightmareTeam", _altNightmareTeam);
    auto checkPlayers = [&](const char* name, const std::vector<CharacterTypes>& members) {
        if (members.size() > PlayerStartTiles.size()) {
            problems.push_back(std::string(name) + " has " + std::to_string(members.size()) +
                               " members but there are " + std::to_string(PlayerStartTiles.size()) +
                               " PlayerStartTiles");
        }
    };
    checkPlayers("TestPlayers", TestPlayers);
    checkPlayers("TeamCompositionOverride", TeamCompositionOverride);
    return problems;
}

} // namespace virel
