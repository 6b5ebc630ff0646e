#pragma once
// The designer records of the achievements, in data/achievements/AchievementDefinitions.json:
//     {"achievements": [{"id": "RecruitFran", "description": "...", "steamId": "RECRUIT_FRAN",
//                        "type": "FirstTimeRecruit", "character": "Fran"}, ...]}
// Ids, types and characters by name; the list order is the dictionary's order.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Achievements/AchievementId.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

struct AchievementData {
    std::string description;
    std::string steamId;
    AchievementType type = AchievementType::Misc;
    CharacterTypes character = CharacterTypes::None;
    CharacterTypes secondCharacter = CharacterTypes::None;
};

class AchievementDefinitions {
public:
    static constexpr const char* kDefaultAsset = "achievements/AchievementDefinitions";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<AchievementDefinitions> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<AchievementDefinitions> FromJson(const engine::Json& document, const std::string& source);

    // In the designers' order; an id appears once.
    const std::vector<std::pair<AchievementId, AchievementData>>& achievements() const { return _achievements; }
    const AchievementData* Find(AchievementId id) const;
    // Replaces the id's record or appends it.
    void Set(AchievementId id, AchievementData data);

private:
    std::vector<std::pair<AchievementId, AchievementData>> _achievements;
};

std::string ToString(AchievementId id);
std::optional<AchievementId> ParseAchievementId(std::string_view text);

} // namespace virel
