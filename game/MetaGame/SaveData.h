#pragma once
// The save record: the current run, the match in progress and the progress
// that outlives runs, in stored order. Its text form is compact JSON with every
// field present; reading goes over a record, so absent keys keep the values the
// record starts with. Everything read is checked: a value of the wrong kind or
// an unknown enumeration value is logged and defaulted, a bad list entry dropped.
//
// The record holds copies only: the match snapshots and undo lists are taken
// from the board by value and hold no live pawn.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/RunShuffler/RunShufflerSave.h"
#include "game/HelperClasses/RandomGeneratorState.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/SettingsTypes.h"

namespace virel {

struct SaveData {
    static constexpr int SAVE_VERSION = 18;
    static constexpr int SAVE_SUBVERSION = 1;
    // Chapter of CurrentBossFightDialog when no boss fight is in progress.
    static constexpr int NO_BOSS_FIGHT_CHAPTER = -7;

    struct CharacterXP {
        CharacterTypes Character = CharacterTypes::Virel;
        int XP = 0;
    };

    struct AbilityMastery {
        AbilityTypes Ability = AbilityTypes::None;
        std::uint32_t Exp = 0;
    };

    enum class LevelDialogState : int { None = 0, FirstTime = 1, Unbeaten = 2, Beaten = 3 };

    struct LevelDialogData {
        int Chapter = 0;
        int Level = 0;
        // Position of the dialogue set last chosen within its list; -1 after a boss win.
        int Index = 0;
        LevelDialogState State = LevelDialogState::None;
        friend bool operator==(const LevelDialogData&, const LevelDialogData&) = default;
    };

    struct SettingsData {
        virel::CameraControlType CameraControlType = virel::CameraControlType::Default;
        virel::ThrowControlType ThrowControlType = virel::ThrowControlType::Default;
        virel::QuipTextSpeedType QuipTextSpeedType = virel::QuipTextSpeedType::Default;
        ColorPreset ColorBlindPreset = ColorPreset::Default;
        bool InvertCamera = false;
        virel::UIScale UIScale = virel::UIScale::NotSet;
        ZorDialogueOptions ZorDialogueOption = ZorDialogueOptions::NotSeenZorDialogueOptions;
        virel::LastStandType LastStand = virel::LastStandType::None;
        virel::AccuracyType Accuracy = virel::AccuracyType::Normal;
        virel::StartWithBall StartWithBall = virel::StartWithBall::Off;
        virel::StartMatchWithHPTile StartMatchWithHpTile = virel::StartMatchWithHPTile::Off;
        // Not stored: changes since the last write.
        int ModifiedCount = 0;
        void IncreaseModifiedCount() { ++ModifiedCount; }
        void ResetModifiedCount() { ModifiedCount = 0; }
    };

    static LevelDialogData NoBossFightDialog() { return {NO_BOSS_FIGHT_CHAPTER, 0, 0, LevelDialogState::None}; }

    int Version = SAVE_VERSION;
    int Subversion = SAVE_SUBVERSION;
    bool InMatchSaveExists = false;
    bool RunExists = false;
    std::vector<CharacterTypes> Roster;
    // The heroine first, then up to two allies.
    std::vector<CharacterTypes> Lineup;
    AbilityTypes VirelAbility = AbilityTypes::None;
    MemoriaTypes VirelMemoria = MemoriaTypes::None;
    std::vector<AbilityTypes> AcquiredVirelAbilities;
    std::vector<AbilityTypes> UnlockedVirelAbilities;
    std::vector<AbilityTypes> AbilitiesSeen;
    std::vector<AbilityTypes> AbilitiesEverAcquired;
    std::vector<AbilityMastery> AbilityMasteries;
    std::vector<MemoriaTypes> AcquiredVirelMemoria;
    std::vector<MemoriaTypes> UnlockedVirelMemoria;
    std::vector<MemoriaTypes> SeenMemoria;
    std::vector<MemoriaTypes> MemoriaEverAcquired;
    std::vector<AbilityTypes> AbilityNotifications;
    std::vector<MemoriaTypes> MemoriaNotifications;
    RunShufflerSave RunShufflerData;
    Team currentTeam = Team::Team1;
    BoardManager::SnapShotData SnapShot;
    std::string TransSceneSnapShot;
    // Oldest first; a copy of the board's undo stack when the match was stored. Missing: none.
    std::optional<BoardManager::SnapShotList> UndoData;
    std::string QuipSaveJson;
    RandomGeneratorState RNGState;
    std::vector<CharacterXP> TeamXP;
    std::vector<std::string> Keywords;
    int LevelScriptRoutineIndex = 0;
    bool InMatchEndFlow = false;
    bool InMatchEndFlow_challenge = false;
    std::string GoalsSaveJson;
    int RunCount = 0;
    bool CheatUsed = false;
    std::string FirstVersionPlayed;
    bool FinishedGame = false;
    LevelDialogData CurrentBossFightDialog;
    std::vector<LevelDialogData> LevelDialogs;
    SettingsData Settings;
    std::vector<CharacterTypes> RecruitsFromChallenges;
    std::vector<AbilityTypes> SeenUnlocks_Ability;
    std::vector<MemoriaTypes> SeenUnlocks_Memoria;
    Team currentTeam_challenge = Team::Team1;
    BoardManager::SnapShotData SnapShot_challenge;
    std::optional<BoardManager::SnapShotList> UndoData_challenge;
    int LevelScriptRoutineIndex_challenge = 0;
    std::string SavedChallengeKey;
    int FurthestChapterReached = 0;
    bool SeenShortcutDialogue = false;
    int PreviouslyUnlockedChapter = 1;
    bool NightmareRun = false;
    std::optional<NightmareData> NightmareRunData;

    // The stored text: every field, in stored order, no white space.
    std::string ToJson() const;
    engine::Json ToJsonValue() const;
    // Reads the text over this record. False (nothing changed) when the text is not a JSON object;
    // bad values inside it are logged and left at their current values, bad list entries dropped.
    bool ReadJsonOver(std::string_view text);
    bool ReadJsonValueOver(const engine::Json& json);

    // Version and subversion of stored text, without reading the rest; nullopt when they cannot be read.
    static std::optional<std::pair<int, int>> PeekVersion(std::string_view text);
};

} // namespace virel
