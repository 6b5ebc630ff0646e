#include "game/Core/Achievements/AchievementDefinitions.h"

#include <array>

#include "engine/core/Debug.h"
#include "engine/io/Resources.h"

namespace virel {

namespace {

constexpr std::array<const char*, 35> kIdNames = {
    "RecruitFran",    "RecruitJames",   "RecruitMissK",        "RecruitSun",         "RecruitZor",
    "RecruitNila",    "RecruitDevon",   "RecruitYusuf",        "RecruitPemma",       "Mum",
    "TeamFranJames",  "TeamZorJames",   "TeamSunNila",         "TeamYusufMissK",     "TeamSunMissK",
    "TeamZorFran",    "TeamYusufNila",  "TeamPemmaJames",      "TeamDevonMissK",     "LevelUpNila",
    "LevelUpZor",     "LevelUpSun",     "LevelUpMissK",        "LevelUpJames",       "LevelUpFran",
    "LevelUpYusuf",   "LevelUpPemma",   "LevelUpDevon",        "MasterEveryAbility", "SkillCatchRebound",
    "SkillDamage3EnemiesWith1Throw", "SkillKO2EnemiesWith1Throw", "Skill4OrMoreDamage", "WinNightmare",
    "RaverPubKO"};

constexpr std::array<const char*, 4> kTypeNames = {"FirstTimeRecruit", "TeamComboMatchWon", "Misc", "FullyLevelUp"};

std::optional<AchievementType> ParseType(std::string_view text) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (text == kTypeNames[i]) {
            return static_cast<AchievementType>(i);
        }
    }
    return std::nullopt;
}

bool ReadCharacter(const engine::Json& entry, const char* key, CharacterTypes& out, const std::string& where) {
    if (!entry.contains(key)) {
        return true;
    }
    const auto parsed = entry[key].is_string() ? ParseCharacterType(entry[key].get<std::string>()) : std::nullopt;
    if (!parsed) {
        engine::Debug::LogError(where + ": unknown " + key);
        return false;
    }
    out = *parsed;
    return true;
}

} // namespace

std::string ToString(AchievementId id) {
    const auto index = static_cast<std::size_t>(id);
    return index < kIdNames.size() ? kIdNames[index] : std::to_string(static_cast<int>(id));
}

std::optional<AchievementId> ParseAchievementId(std::string_view text) {
    for (std::size_t i = 0; i < kIdNames.size(); ++i) {
        if (text == kIdNames[i]) {
            return static_cast<AchievementId>(i);
        }
    }
    return std::nullopt;
}

std::shared_ptr<AchievementDefinitions> AchievementDefinitions::Load(std::string_view assetName) {
    const auto document = engine::Resources::LoadJson(assetName);
    if (!document) {
        engine::Debug::LogError("Achievement definitions \"" + std::string(assetName) + "\" cannot be read");
        return std::make_shared<AchievementDefinitions>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<AchievementDefinitions> AchievementDefinitions::FromJson(const engine::Json& document,
                                                                         const std::string& source) {
    auto definitions = std::make_shared<AchievementDefinitions>();
    if (!document.is_object() || !document.contains("achievements") || !document["achievements"].is_array()) {
        // As the designers' editor does for an asset without a dictionary: an empty one.
        engine::Debug::LogError(source + ": no \"achievements\" list");
        return definitions;
    }
    int index = 0;
    for (const engine::Json& entry : document["achievements"]) {
        const std::string where = source + ": achievements[" + std::to_string(index++) + "]";
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
            engine::Debug::LogError(where + ": no id");
            continue;
        }
        const auto id = ParseAchievementId(entry["id"].get<std::string>());
        if (!id) {
            engine::Debug::LogError(where + ": unknown id \"" + entry["id"].get<std::string>() + "\"");
            continue;
        }
        AchievementData data;
        data.description = entry.value("description", std::string());
        data.steamId = entry.value("steamId", std::string());
        if (entry.contains("type")) {
            const auto type = entry["type"].is_string() ? ParseType(entry["type"].get<std::string>()) : std::nullopt;
            if (!type) {
                engine::Debug::LogError(where + ": unknown type");
                continue;
            }
            data.type = *type;
        }
        if (!ReadCharacter(entry, "character", data.character, where) ||
            !ReadCharacter(entry, "secondCharacter", data.secondCharacter, where)) {
            continue;
        }
        if (definitions->Find(*id) != nullptr) {
            engine::Debug::LogError(where + ": " + ToString(*id) + " is listed twice; the first record is kept");
            continue;
        }
        definitions->Set(*id, std::move(data));
    }
    return definitions;
}

const AchievementData* AchievementDefinitions::Find(AchievementId id) const {
    for (const auto& [entryId, data] : _achievements) {
        if (entryId == id) {
            return &data;
        }
    }
    return nullptr;
}

void AchievementDefinitions::Set(AchievementId id, AchievementData data) {
    for (auto& [entryId, existing] : _achievements) {
        if (entryId == id) {
            existing = std::move(data);
            return;
        }
    }
    _achievements.emplace_back(id, std::move(data));
}

} // namespace virel
