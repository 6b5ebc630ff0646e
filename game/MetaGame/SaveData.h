#pragma once
// The save record: the current run, the match in progress and the progress
// that outlives runs. Only the fields that the match, the teams and the pawns
// read are here so far, in their stored order; the rest of the record, its
// stored JSON form and its migrations come with the save record's own work.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/RunShuffler/RunShufflerSave.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/SettingsTypes.h"

namespace virel {

struct SaveData {
    static constexpr int SAVE_VERSION = 18;
    static constexpr int SAVE_SUBVERSION = 1;

    struct CharacterXP {
        CharacterTypes Character = CharacterTypes::Virel;
        int XP = 0;
    };

    struct SettingsData {
        virel::CameraControlType CameraControlType = virel::CameraControlType::Default;
        virel::ThrowControlType ThrowControlType = virel::ThrowControlType::Default;
        bool InvertCamera = false;
        virel::UIScale UIScale = virel::UIScale::NotSet;
        virel::LastStandType LastStand = virel::LastStandType::None;
        virel::AccuracyType Accuracy = virel::AccuracyType::Normal;
        virel::StartWithBall StartWithBall = virel::StartWithBall::Off;
        virel::StartMatchWithHPTile StartMatchWithHpTile = virel::StartMatchWithHPTile::Off;
        // Not stored: changes since the last write.
        int ModifiedCount = 0;
        void IncreaseModifiedCount() { ++ModifiedCount; }
        void ResetModifiedCount() { ModifiedCount = 0; }
    };

    int Version = SAVE_VERSION;
    int Subversion = SAVE_SUBVERSION;
    bool InMatchSaveExists = false;
    bool RunExists = false;
    std::vector<CharacterTypes> Roster;
    // The heroine first, then up to two allies.
    std::vector<CharacterTypes> Lineup;
    AbilityTypes VirelAbility = AbilityTypes::None;
    MemoriaTypes VirelMemoria = MemoriaTypes::None;
    RunShufflerSave RunShufflerData;
    Team currentTeam = Team::Team1;
    BoardManager::SnapShotData SnapShot;
    std::string TransSceneSnapShot;
    // Oldest first. After a match snapshot this is the board's own undo list, not a copy; null when missing.
    std::shared_ptr<BoardManager::SnapShotList> UndoData;
    std::vector<CharacterXP> TeamXP;
    std::vector<std::string> Keywords;
    int LevelScriptRoutineIndex = 0;
    bool InMatchEndFlow = false;
    bool InMatchEndFlow_challenge = false;
    int RunCount = 0;
    bool CheatUsed = false;
    std::string FirstVersionPlayed;
    SettingsData Settings;
    Team currentTeam_challenge = Team::Team1;
    BoardManager::SnapShotData SnapShot_challenge;
    std::shared_ptr<BoardManager::SnapShotList> UndoData_challenge;
    int LevelScriptRoutineIndex_challenge = 0;
    std::string SavedChallengeKey;
    bool NightmareRun = false;
    std::optional<NightmareData> NightmareRunData;
};

} // namespace virel
