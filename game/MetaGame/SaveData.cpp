#include "game/MetaGame/SaveData.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

constexpr int kLastChapter = 7;


template <class E>
engine::Json EnumList(const std::vector<E>& values) {
    engine::Json out = engine::Json::array();
    for (E value : values) {
        out.push_back(static_cast<int>(value));
    }
    return out;
}

engine::Json RandomJson(const RandomGeneratorState& state) {
    engine::Json out = engine::Json::object();
    out["s0"] = state.s0;
    out["s1"] = state.s1;
    out["s2"] = state.s2;
    out["s3"] = state.s3;
    return out;
}

engine::Json DialogJson(const SaveData::LevelDialogData& dialog) {
    engine::Json out = engine::Json::object();
    out["Chapter"] = dialog.Chapter;
    out["Level"] = dialog.Level;
    out["Index"] = dialog.Index;
    out["State"] = static_cast<int>(dialog.State);
    return out;
}

engine::Json SnapShotListJson(const std::optional<BoardManager::SnapShotList>& list) {
    engine::Json out = engine::Json::array();
    if (list) {
        for (const BoardManager::SnapShotData& snapshot : *list) {
            out.push_back(BoardManager::SnapShotToJsonValue(snapshot));
        }
    }
    return out;
}

engine::Json CursorJson(const RunShufflerSave& cursor) {
    engine::Json out = engine::Json::object();
    out["ChapterIndex"] = cursor.ChapterIndex;
    out["LevelIndex"] = cursor.LevelIndex;
    out["BucketIndex"] = cursor.BucketIndex;
    out["OpponentTeamIndex"] = cursor.OpponentTeamIndex;
    engine::Json buckets = engine::Json::array();
    for (const BucketSave& bucket : cursor.BucketData) {
        engine::Json entry = engine::Json::object();
        entry["Hash"] = bucket.Hash;
        entry["Indexes"] = bucket.Indexes;
        buckets.push_back(std::move(entry));
    }
    out["BucketData"] = std::move(buckets);
    out["ShortcutTaken"] = cursor.ShortcutTaken;
    out["EmpowerVirel"] = cursor.EmpowerVirel;
    return out;
}

engine::Json SettingsJson(const SaveData::SettingsData& settings) {
    engine::Json out = engine::Json::object();
    out["CameraControlType"] = static_cast<int>(settings.CameraControlType);
    out["ThrowControlType"] = static_cast<int>(settings.ThrowControlType);
    out["QuipTextSpeedType"] = static_cast<int>(settings.QuipTextSpeedType);
    out["ColorBlindPreset"] = static_cast<int>(settings.ColorBlindPreset);
    out["InvertCamera"] = settings.InvertCamera;
    out["UIScale"] = static_cast<int>(settings.UIScale);
    out["ZorDialogueOption"] = static_cast<int>(settings.ZorDialogueOption);
    out["LastStand"] = static_cast<int>(settings.LastStand);
    out["Accuracy"] = static_cast<int>(settings.Accuracy);
    out["StartWithBall"] = static_cast<int>(settings.StartWithBall);
    out["StartMatchWithHpTile"] = static_cast<int>(settings.StartMatchWithHpTile);
    return out;
}

engine::Json NightmareJson(const std::optional<NightmareData>& nightmare) {
    engine::Json list = engine::Json::array();
    if (nightmare) {
        for (const NightmareData::CurrentHP& entry : nightmare->CurrentCharacterHP) {
            engine::Json item = engine::Json::object();
            item["Type"] = static_cast<int>(entry.Type);
            item["HP"] = entry.HP;
            list.push_back(std::move(item));
        }
    }
    engine::Json out = engine::Json::object();
    out["CurrentCharacterHP"] = std::move(list);
    return out;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool IsCharacter(int value) { return value != static_cast<int>(CharacterTypes::None) && IsNamedCharacterType(value); }
bool IsAbility(int value) { return value != static_cast<int>(AbilityTypes::None) && IsNamedAbilityType(value); }
bool IsAbilityOrNone(int value) { return IsNamedAbilityType(value); }
bool IsMemoria(int value) { return value != static_cast<int>(MemoriaTypes::None) && IsNamedMemoriaType(value); }
bool IsMemoriaOrNone(int value) { return IsNamedMemoriaType(value); }

// Reads one object's members by name over existing values. Every value that is of the wrong kind or
// out of its range is logged and leaves the field as it was; every bad list entry is logged and dropped.
class FieldReader {
public:
    FieldReader(const engine::Json& object, std::string path) : _object(object), _path(std::move(path)) {}

    const engine::Json* Find(const char* key) const {
        const auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }

    void Error(const std::string& key, const std::string& message) const {
        VirelLog::Error("The save record's " + _path + key + " " + message);
    }

    static bool ToInt(const engine::Json& value, int& out) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return false;
            }
            out = static_cast<int>(number);
            return true;
        }
        if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                return false;
            }
            out = static_cast<int>(number);
            return true;
        }
        return false;
    }

    // `valid` decides whether a read integer may be used; a refused one keeps the field's value.
    template <class Valid>
    void Int(const char* key, int& out, Valid valid) const {
        const engine::Json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        int number = 0;
        if (!ToInt(*value, number)) {
            Error(key, "is not a 32-bit integer; kept at " + std::to_string(out));
            return;
        }
        if (!valid(number)) {
            Error(key, "holds " + std::to_string(number) + ", out of its range; kept at " + std::to_string(out));
            return;
        }
        out = number;
    }

    void Int(const char* key, int& out) const {
        Int(key, out, [](int) { return true; });
    }

    void UInt(const char* key, std::uint32_t& out) const {
        const engine::Json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_number_integer() || (!value->is_number_unsigned() && value->get<std::int64_t>() < 0) ||
            value->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            Error(key, "is not an unsigned 32-bit integer; kept at " + std::to_string(out));
            return;
        }
        out = static_cast<std::uint32_t>(value->get<std::uint64_t>());
    }

    template <class E, class Valid>
    void Enum(const char* key, E& out, Valid valid) const {
        int number = static_cast<int>(out);
        Int(key, number, valid);
        out = static_cast<E>(number);
    }

    void Bool(const char* key, bool& out) const {
        const engine::Json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_boolean()) {
            Error(key, std::string("is not true or false; kept at ") + (out ? "true" : "false"));
            return;
        }
        out = value->get<bool>();
    }

    void String(const char* key, std::string& out) const {
        const engine::Json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (value->is_null()) {
            out.clear();
            return;
        }
        if (!value->is_string()) {
            Error(key, "is not a string; kept as it was");
            return;
        }
        out = value->get<std::string>();
    }

    // The list's array, or null (logged unless absent or null) when there is none to read.
    const engine::Json* Array(const char* key, bool& isNull) const {
        isNull = false;
        const engine::Json* value = Find(key);
        if (value == nullptr) {
            return nullptr;
        }
        if (value->is_null()) {
            isNull = true;
            return nullptr;
        }
        if (!value->is_array()) {
            Error(key, "is not a list; kept as it was");
            return nullptr;
        }
        return value;
    }

    // Reads the list under `key` over `out`: an absent list keeps it, null empties it, and anything
    // but a list is logged and keeps it, the one case that returns false. `readItem(element,
    // itemPath, item)` fills one entry or, having logged why, returns false to drop it.
    template <class T, class ReadItem>
    bool List(const char* key, std::vector<T>& out, ReadItem readItem) const {
        bool isNull = false;
        const engine::Json* list = Array(key, isNull);
        if (isNull) {
            out.clear();
        }
        if (list == nullptr) {
            return isNull || Find(key) == nullptr;
        }
        std::vector<T> read;
        read.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            T item{};
            if (readItem((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", item)) {
                read.push_back(std::move(item));
            }
        }
        out = std::move(read);
        return true;
    }

    template <class E, class Valid>
    void EnumList(const char* key, std::vector<E>& out, Valid valid) const {
        List(key, out, [&](const engine::Json& element, const std::string& itemPath, E& item) {
            int number = 0;
            if (!ToInt(element, number) || !valid(number)) {
                Error(itemPath, "is not a known value (" + DumpValue(element) + "); the entry is dropped");
                return false;
            }
            item = static_cast<E>(number);
            return true;
        });
    }

    // Each element must be an object, read by `readItem(entryReader, item)`, which returns false to drop it.
    template <class T, class ReadItem>
    void RecordList(const char* key, std::vector<T>& out, ReadItem readItem) const {
        List(key, out, [&](const engine::Json& element, const std::string& itemPath, T& item) {
            if (!element.is_object()) {
                Error(itemPath, "is not an object; the entry is dropped");
                return false;
            }
            if (!readItem(FieldReader(element, _path + itemPath + "."), item)) {
                Error(itemPath, "is not a sound entry; it is dropped");
                return false;
            }
            return true;
        });
    }

    // A nested object's reader, or none (logged when present but not an object; null means keep).
    std::optional<FieldReader> Object(const char* key) const {
        const engine::Json* value = Find(key);
        if (value == nullptr || value->is_null()) {
            return std::nullopt;
        }
        if (!value->is_object()) {
            Error(key, "is not an object; kept as it was");
            return std::nullopt;
        }
        return FieldReader(*value, _path + key + ".");
    }

    // Reads an entry's member strictly: false when it is absent, of the wrong kind or refused.
    template <class Valid>
    bool Required(const char* key, int& out, Valid valid) const {
        const engine::Json* value = Find(key);
        int number = 0;
        if (value == nullptr || !ToInt(*value, number) || !valid(number)) {
            return false;
        }
        out = number;
        return true;
    }

    static std::string DumpValue(const engine::Json& value) {
        std::string text = value.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        if (text.size() > 40) {
            text = text.substr(0, 40) + "...";
        }
        return text;
    }

    const std::string& path() const { return _path; }

private:
    const engine::Json& _object;
    std::string _path;
};

void ReadSnapShot(const FieldReader& reader, const char* key, BoardManager::SnapShotData& out) {
    const engine::Json* value = reader.Find(key);
    if (value == nullptr || value->is_null()) {
        return;
    }
    BoardManager::SnapShotData read;
    if (!BoardManager::SnapShotFromJsonValue(*value, read)) {
        reader.Error(key, "is not a sound board snapshot; the empty snapshot is used");
        out = BoardManager::SnapShotData{};
        return;
    }
    out = std::move(read);
}

void ReadSnapShotList(const FieldReader& reader, const char* key, std::optional<BoardManager::SnapShotList>& out) {
    const engine::Json* value = reader.Find(key);
    if (value == nullptr) {
        return;
    }
    if (value->is_null()) {
        out.reset();
        return;
    }
    BoardManager::SnapShotList read;
    const bool listed = reader.List(key, read, [&reader](const engine::Json& element, const std::string& itemPath,
                                                         BoardManager::SnapShotData& snapshot) {
        if (!BoardManager::SnapShotFromJsonValue(element, snapshot)) {
            reader.Error(itemPath, "is not a sound board snapshot; the entry is dropped");
            return false;
        }
        return true;
    });
    if (listed) {
        out = std::move(read);
    }
}

void ReadRandom(const FieldReader& reader, const char* key, RandomGeneratorState& out) {
    if (std::optional<FieldReader> random = reader.Object(key)) {
        int words[4] = {out.s0, out.s1, out.s2, out.s3};
        random->Int("s0", words[0]);
        random->Int("s1", words[1]);
        random->Int("s2", words[2]);
        random->Int("s3", words[3]);
        out = RandomGeneratorState{words[0], words[1], words[2], words[3]};
    }
}

bool ReadDialog(const FieldReader& entry, SaveData::LevelDialogData& out) {
    int state = 0;
    if (!entry.Required("Chapter", out.Chapter, [](int) { return true; }) ||
        !entry.Required("Level", out.Level, [](int) { return true; }) ||
        !entry.Required("Index", out.Index, [](int value) { return value >= -1; }) ||
        !entry.Required("State", state, [](int value) { return InRange(value, 0, 3); })) {
        return false;
    }
    out.State = static_cast<SaveData::LevelDialogState>(state);
    return true;
}

void ReadCursor(const FieldReader& cursor, RunShufflerSave& out) {
    cursor.Int("ChapterIndex", out.ChapterIndex, [](int value) { return InRange(value, 0, kLastChapter); });
    cursor.Int("LevelIndex", out.LevelIndex, [](int value) { return value >= 0; });
    cursor.Int("BucketIndex", out.BucketIndex, [](int value) { return value >= 0; });
    cursor.Int("OpponentTeamIndex", out.OpponentTeamIndex, [](int value) { return value >= -1; });
    cursor.RecordList("BucketData", out.BucketData, [](const FieldReader& entry, BucketSave& bucket) {
        if (!entry.Required("Hash", bucket.Hash, [](int value) { return value >= 0; })) {
            return false;
        }
        return entry.List("Indexes", bucket.Indexes,
                          [&entry](const engine::Json& element, const std::string& itemPath, int& index) {
                              if (!FieldReader::ToInt(element, index) || index < 0) {
                                  entry.Error(itemPath, "is not a scene index; the entry is dropped");
                                  return false;
                              }
                              return true;
                          });
    });
    cursor.Bool("ShortcutTaken", out.ShortcutTaken);
    cursor.Bool("EmpowerVirel", out.EmpowerVirel);
}

void ReadSettings(const FieldReader& settings, SaveData::SettingsData& out) {
    auto upTo = [](int high) { return [high](int value) { return InRange(value, 0, high); }; };
    settings.Enum("CameraControlType", out.CameraControlType, upTo(1));
    settings.Enum("ThrowControlType", out.ThrowControlType, upTo(1));
    settings.Enum("QuipTextSpeedType", out.QuipTextSpeedType, upTo(1));
    settings.Enum("ColorBlindPreset", out.ColorBlindPreset, upTo(2));
    settings.Bool("InvertCamera", out.InvertCamera);
    settings.Enum("UIScale", out.UIScale, upTo(2));
    settings.Enum("ZorDialogueOption", out.ZorDialogueOption, upTo(2));
    settings.Enum("LastStand", out.LastStand, upTo(1));
    settings.Enum("Accuracy", out.Accuracy, upTo(1));
    settings.Enum("StartWithBall", out.StartWithBall, upTo(1));
    settings.Enum("StartMatchWithHpTile", out.StartMatchWithHpTile, upTo(1));
}

// A list of characters without None, duplicates or (when `allowHeroine` is false) the heroine.
void CharacterList(const FieldReader& reader, const char* key, std::vector<CharacterTypes>& out, bool allowHeroine,
                   std::size_t maxCount) {
    reader.EnumList(key, out, IsCharacter);
    std::vector<CharacterTypes> kept;
    for (CharacterTypes type : out) {
        if (!allowHeroine && type == CharacterTypes::Virel) {
            reader.Error(key, "holds the heroine, who is never an ally; the entry is dropped");
            continue;
        }
        if (std::find(kept.begin(), kept.end(), type) != kept.end()) {
            reader.Error(key, "holds " + ToString(type) + " twice; the second entry is dropped");
            continue;
        }
        if (kept.size() == maxCount) {
            reader.Error(key, "holds more than " + std::to_string(maxCount) + " characters; the rest are dropped");
            break;
        }
        kept.push_back(type);
    }
    out = std::move(kept);
}

} // namespace

engine::Json SaveData::ToJsonValue() const {
    engine::Json out = engine::Json::object();
    out["Version"] = Version;
    out["Subversion"] = Subversion;
    out["InMatchSaveExists"] = InMatchSaveExists;
    out["RunExists"] = RunExists;
    out["Roster"] = EnumList(Roster);
    out["Lineup"] = EnumList(Lineup);
    out["VirelAbility"] = static_cast<int>(VirelAbility);
    out["VirelMemoria"] = static_cast<int>(VirelMemoria);
    out["AcquiredVirelAbilities"] = EnumList(AcquiredVirelAbilities);
    out["UnlockedVirelAbilities"] = EnumList(UnlockedVirelAbilities);
    out["AbilitiesSeen"] = EnumList(AbilitiesSeen);
    out["AbilitiesEverAcquired"] = EnumList(AbilitiesEverAcquired);
    engine::Json masteries = engine::Json::array();
    for (const AbilityMastery& mastery : AbilityMasteries) {
        engine::Json entry = engine::Json::object();
        entry["Ability"] = static_cast<int>(mastery.Ability);
        entry["Exp"] = mastery.Exp;
        masteries.push_back(std::move(entry));
    }
    out["AbilityMasteries"] = std::move(masteries);
    out["AcquiredVirelMemoria"] = EnumList(AcquiredVirelMemoria);
    out["UnlockedVirelMemoria"] = EnumList(UnlockedVirelMemoria);
    out["SeenMemoria"] = EnumList(SeenMemoria);
    out["MemoriaEverAcquired"] = EnumList(MemoriaEverAcquired);
    out["AbilityNotifications"] = EnumList(AbilityNotifications);
    out["MemoriaNotifications"] = EnumList(MemoriaNotifications);
    out["RunShufflerData"] = CursorJson(RunShufflerData);
    out["currentTeam"] = static_cast<int>(currentTeam);
    out["SnapShot"] = BoardManager::SnapShotToJsonValue(SnapShot);
    out["TransSceneSnapShot"] = TransSceneSnapShot;
    out["UndoData"] = SnapShotListJson(UndoData);
    out["QuipSaveJson"] = QuipSaveJson;
    out["RNGState"] = RandomJson(RNGState);
    engine::Json xp = engine::Json::array();
    for (const CharacterXP& entry : TeamXP) {
        engine::Json item = engine::Json::object();
        item["Character"] = static_cast<int>(entry.Character);
        item["XP"] = entry.XP;
        xp.push_back(std::move(item));
    }
    out["TeamXP"] = std::move(xp);
    out["Keywords"] = Keywords;
    out["LevelScriptRoutineIndex"] = LevelScriptRoutineIndex;
    out["InMatchEndFlow"] = InMatchEndFlow;
    out["InMatchEndFlow_challenge"] = InMatchEndFlow_challenge;
    out["GoalsSaveJson"] = GoalsSaveJson;
    out["RunCount"] = RunCount;
    out["CheatUsed"] = CheatUsed;
    out["FirstVersionPlayed"] = FirstVersionPlayed;
    out["FinishedGame"] = FinishedGame;
    out["CurrentBossFightDialog"] = DialogJson(CurrentBossFightDialog);
    engine::Json dialogs = engine::Json::array();
    for (const LevelDialogData& dialog : LevelDialogs) {
        dialogs.push_back(DialogJson(dialog));
    }
    out["LevelDialogs"] = std::move(dialogs);
    out["Settings"] = SettingsJson(Settings);
    out["RecruitsFromChallenges"] = EnumList(RecruitsFromChallenges);
    out["SeenUnlocks_Ability"] = EnumList(SeenUnlocks_Ability);
    out["SeenUnlocks_Memoria"] = EnumList(SeenUnlocks_Memoria);
    out["currentTeam_challenge"] = static_cast<int>(currentTeam_challenge);
    out["SnapShot_challenge"] = BoardManager::SnapShotToJsonValue(SnapShot_challenge);
    out["UndoData_challenge"] = SnapShotListJson(UndoData_challenge);
    out["LevelScriptRoutineIndex_challenge"] = LevelScriptRoutineIndex_challenge;
    out["SavedChallengeKey"] = SavedChallengeKey;
    out["FurthestChapterReached"] = FurthestChapterReached;
    out["SeenShortcutDialogue"] = SeenShortcutDialogue;
    out["PreviouslyUnlockedChapter"] = PreviouslyUnlockedChapter;
    out["NightmareRun"] = NightmareRun;
    out["NightmareRunData"] = NightmareJson(NightmareRunData);
    return out;
}

std::string SaveData::ToJson() const { return engine::DumpJson(ToJsonValue()); }

bool SaveData::ReadJsonOver(std::string_view text) {
    std::string error;
    const std::optional<engine::Json> parsed = engine::ParseJson(text, &error);
    if (!parsed) {
        VirelLog::Error("The save record is not JSON: " + error);
        return false;
    }
    return ReadJsonValueOver(*parsed);
}

bool SaveData::ReadJsonValueOver(const engine::Json& json) {
    if (!json.is_object()) {
        VirelLog::Error("The save record is not a JSON object");
        return false;
    }
    const FieldReader in(json, "");
    in.Int("Version", Version);
    in.Int("Subversion", Subversion);
    in.Bool("InMatchSaveExists", InMatchSaveExists);
    in.Bool("RunExists", RunExists);
    CharacterList(in, "Roster", Roster, false, static_cast<std::size_t>(-1));
    // The heroine and at most two allies.
    CharacterList(in, "Lineup", Lineup, true, 3);
    in.Enum("VirelAbility", VirelAbility, IsAbilityOrNone);
    in.Enum("VirelMemoria", VirelMemoria, IsMemoriaOrNone);
    in.EnumList("AcquiredVirelAbilities", AcquiredVirelAbilities, IsAbility);
    in.EnumList("UnlockedVirelAbilities", UnlockedVirelAbilities, IsAbility);
    in.EnumList("AbilitiesSeen", AbilitiesSeen, IsAbility);
    in.EnumList("AbilitiesEverAcquired", AbilitiesEverAcquired, IsAbility);
    in.RecordList("AbilityMasteries", AbilityMasteries, [](const FieldReader& entry, AbilityMastery& mastery) {
        int ability = 0;
        if (!entry.Required("Ability", ability, IsAbility)) {
            return false;
        }
        mastery.Ability = static_cast<AbilityTypes>(ability);
        const engine::Json* exp = entry.Find("Exp");
        if (exp == nullptr || !exp->is_number_integer() || (!exp->is_number_unsigned() && exp->get<std::int64_t>() < 0) ||
            exp->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        mastery.Exp = static_cast<std::uint32_t>(exp->get<std::uint64_t>());
        return true;
    });
    in.EnumList("AcquiredVirelMemoria", AcquiredVirelMemoria, IsMemoria);
    in.EnumList("UnlockedVirelMemoria", UnlockedVirelMemoria, IsMemoria);
    in.EnumList("SeenMemoria", SeenMemoria, IsMemoria);
    in.EnumList("MemoriaEverAcquired", MemoriaEverAcquired, IsMemoria);
    in.EnumList("AbilityNotifications", AbilityNotifications, IsAbility);
    in.EnumList("MemoriaNotifications", MemoriaNotifications, IsMemoria);
    if (std::optional<FieldReader> cursor = in.Object("RunShufflerData")) {
        ReadCursor(*cursor, RunShufflerData);
    }
    in.Enum("currentTeam", currentTeam, IsKnownTeam);
    ReadSnapShot(in, "SnapShot", SnapShot);
    in.String("TransSceneSnapShot", TransSceneSnapShot);
    ReadSnapShotList(in, "UndoData", UndoData);
    in.String("QuipSaveJson", QuipSaveJson);
    ReadRandom(in, "RNGState", RNGState);
    in.RecordList("TeamXP", TeamXP, [](const FieldReader& entry, CharacterXP& xp) {
        int character = 0;
        if (!entry.Required("Character", character, IsCharacter) ||
            !entry.Required("XP", xp.XP, [](int value) { return value >= 0; })) {
            return false;
        }
        xp.Character = static_cast<CharacterTypes>(character);
        return true;
    });
    in.List("Keywords", Keywords, [&in](const engine::Json& element, const std::string& itemPath, std::string& keyword) {
        if (!element.is_string()) {
            in.Error(itemPath, "is not a string; the entry is dropped");
            return false;
        }
        keyword = element.get<std::string>();
        return true;
    });
    in.Int("LevelScriptRoutineIndex", LevelScriptRoutineIndex, [](int value) { return value >= 0; });
    in.Bool("InMatchEndFlow", InMatchEndFlow);
    in.Bool("InMatchEndFlow_challenge", InMatchEndFlow_challenge);
    in.String("GoalsSaveJson", GoalsSaveJson);
    in.Int("RunCount", RunCount, [](int value) { return value >= 0; });
    in.Bool("CheatUsed", CheatUsed);
    in.String("FirstVersionPlayed", FirstVersionPlayed);
    in.Bool("FinishedGame", FinishedGame);
    if (std::optional<FieldReader> dialog = in.Object("CurrentBossFightDialog")) {
        LevelDialogData read = CurrentBossFightDialog;
        if (ReadDialog(*dialog, read)) {
            CurrentBossFightDialog = read;
        } else {
            in.Error("CurrentBossFightDialog", "is not a sound entry; no boss fight dialogue is kept");
            CurrentBossFightDialog = NoBossFightDialog();
        }
    }
    in.RecordList("LevelDialogs", LevelDialogs, ReadDialog);
    if (std::optional<FieldReader> settings = in.Object("Settings")) {
        ReadSettings(*settings, Settings);
    }
    CharacterList(in, "RecruitsFromChallenges", RecruitsFromChallenges, true, static_cast<std::size_t>(-1));
    in.EnumList("SeenUnlocks_Ability", SeenUnlocks_Ability, IsAbility);
    in.EnumList("SeenUnlocks_Memoria", SeenUnlocks_Memoria, IsMemoria);
    in.Enum("currentTeam_challenge", currentTeam_challenge, IsKnownTeam);
    ReadSnapShot(in, "SnapShot_challenge", SnapShot_challenge);
    ReadSnapShotList(in, "UndoData_challenge", UndoData_challenge);
    in.Int("LevelScriptRoutineIndex_challenge", LevelScriptRoutineIndex_challenge, [](int value) { return value >= 0; });
    in.String("SavedChallengeKey", SavedChallengeKey);
    in.Int("FurthestChapterReached", FurthestChapterReached, [](int value) { return InRange(value, 0, kLastChapter); });
    in.Bool("SeenShortcutDialogue", SeenShortcutDialogue);
    in.Int("PreviouslyUnlockedChapter", PreviouslyUnlockedChapter, [](int value) { return InRange(value, 0, kLastChapter); });
    in.Bool("NightmareRun", NightmareRun);
    if (const engine::Json* nightmare = in.Find("NightmareRunData"); nightmare != nullptr && nightmare->is_null()) {
        NightmareRunData.reset();
    } else if (std::optional<FieldReader> data = in.Object("NightmareRunData")) {
        NightmareData read = NightmareRunData.value_or(NightmareData{});
        data->RecordList("CurrentCharacterHP", read.CurrentCharacterHP,
                         [](const FieldReader& entry, NightmareData::CurrentHP& hp) {
                             int type = 0;
                             if (!entry.Required("Type", type, IsCharacter) ||
                                 !entry.Required("HP", hp.HP, [](int value) { return value >= 0; })) {
                                 return false;
                             }
                             hp.Type = static_cast<CharacterTypes>(type);
                             return true;
                         });
        NightmareRunData = std::move(read);
    }
    return true;
}

std::optional<std::pair<int, int>> SaveData::PeekVersion(std::string_view text) {
    const std::optional<engine::Json> parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    int version = 0;
    int subversion = 0;
    const auto version_it = parsed->find("Version");
    const auto subversion_it = parsed->find("Subversion");
    if (version_it != parsed->end() && !FieldReader::ToInt(*version_it, version)) {
        return std::nullopt;
    }
    if (subversion_it != parsed->end() && !FieldReader::ToInt(*subversion_it, subversion)) {
        return std::nullopt;
    }
    return std::make_pair(version, subversion);
}

} // namespace virel
