#pragma once
// A level as designers describe it: start tiles of both teams, the opposing
// team variants, resting balls, blocked tiles, gutter walls, footstep audio
// areas and the flags that change how the match runs. One per level scene.
//
// The fields may be given inline or come from a level file: "_levelAsset"
// names data/levels/<name>.json (an object of the same fields); inline fields
// then override the file's. Entries that cannot be read are kept as problems,
// and the board refuses to load a level that has any (see Validate).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSwitch.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

enum class LevelResetConditions : int {
    None = 0,
    OnKnockOut = 1,
    OnPlayerTurnEnd = 2,
};

struct OpponentTeam {
    std::vector<CharacterTypes> Team;
};

struct CharacterWithTile {
    CharacterTypes Type = CharacterTypes::Virel;
    TilePos MapPos{0, 0};
};

struct AudioOverrideHolder {
    engine::AudioSwitch AudioOverride;
    std::optional<std::vector<TilePos>> MapPositions;  // audio-cell coordinates
};

class LevelData : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    // Converts the older opponent form, builds the audio map, makes the obstacles root.
    void Awake() override;

    LevelResetConditions LevelResetCondition() const { return levelResetCondition; }
    void SetLevelResetCondition(LevelResetConditions value) { levelResetCondition = value; }
    const std::vector<OpponentTeam>& GetAltNightmareTeam() const { return _altNightmareTeam; }
    float StartingCameraAngle() const { return _startingCameraAngle; }

    // The footstep switch stored for the position's audio cell, else the default one.
    void GetAudioOverrideForPosition(WorldPos worldPos, engine::AudioSwitch& audioSwitch) const;
    TilePos GetModifiedPosFromWorldPos(WorldPos worldPos) const;

    // Everything that makes the level unusable: unreadable entries, tiles off the
    // board, unknown enumeration values, two pawns on one start tile, a pawn on a
    // blocked tile. Empty for a sound level.
    std::vector<std::string> Validate() const;
    // What a match needs beyond a sound board: player start tiles, at least one opposing team
    // with members, and a start tile for every member the level names. Empty when playable.
    std::vector<std::string> ValidateForMatch() const;
    const std::vector<std::string>& ReadProblems() const { return _readProblems; }

    // Designer fields.
    std::vector<TilePos> PlayerStartTiles;
    std::vector<TilePos> OpponentStartTiles;
    std::vector<TilePos> BallTiles;
    std::vector<OpponentTeam> OpponentTeams;
    std::vector<CharacterTypes> TestPlayers;
    std::vector<CharacterTypes> TeamCompositionOverride;
    std::vector<TilePos> PriorityTargetTiles;
    TilePos StartingHPTile{3, 4};
    bool ShowPriorityTargetHighligths = true;
    bool ShowStartingHPTile = true;
    bool ForceDisablePlayerAbilities = false;
    bool SkipWinOutro = false;
    bool SkipLoadoutPhase = false;
    bool AwardDoubleXP = false;
    bool SuppressQuips = false;
    bool IsRestFloor = false;
    bool IgnoreDifficultyBuffs = false;
    std::vector<TilePos> BlockedTiles;
    bool UseAltTeamForNightmareMatch = false;
    std::vector<TilePos> GuttersSouth;  // wall between the tile and the one at y - 1
    std::vector<TilePos> GuttersWest;   // wall between the tile and the one at x - 1
    // The older form of the opposing team; moved into OpponentTeams on creation.
    std::vector<CharacterWithTile> Opponents;
    engine::Ref<engine::GameObject> ObstaclesRoot;

private:
    struct TileLess {
        bool operator()(const TilePos& a, const TilePos& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    };

    void ReadFields(engine::Archive& archive);
    void WriteFields(engine::Archive& archive);

    LevelResetConditions levelResetCondition = LevelResetConditions::None;
    float _startingCameraAngle = 0.0f;
    engine::AudioSwitch _defaultAudioSwitch;
    std::optional<std::vector<AudioOverrideHolder>> _audioOverrides;
    int _audioTileDivision = 1;
    std::vector<OpponentTeam> _altNightmareTeam;

    std::optional<std::map<TilePos, engine::AudioSwitch, TileLess>> _audioDict;
    std::string _levelAsset;
    std::string _obstaclesRootName;
    std::vector<std::string> _readProblems;
};

} // namespace virel
