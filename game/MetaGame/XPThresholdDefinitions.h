#pragma once
// An experience table: the total experience needed to reach level 2, 3, 4...
// Designer data in data/characters/xp/<name>.json:
//     {"_individualThresholds": [10, 20, 30], "_cumulativeThresholds": [10, 30, 60]}
// Only the cumulative thresholds are read by the game; they must be ascending.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

namespace virel {

class XPThresholdDefinitions {
public:
    static constexpr const char* kFolder = "characters/xp/";

    XPThresholdDefinitions() = default;
    XPThresholdDefinitions(std::vector<int> individualThresholds, std::vector<int> cumulativeThresholds);

    // data/characters/xp/<name>; null with a logged error when missing or unusable.
    static std::shared_ptr<const XPThresholdDefinitions> Load(std::string_view name);
    // Null with the reasons in *error when the document is not a usable table.
    static std::shared_ptr<const XPThresholdDefinitions> FromJson(const engine::Json& document, std::string* error);
    // Empty when the thresholds form a usable table, else what is wrong with them.
    static std::string Validate(const std::vector<int>& cumulativeThresholds);

    int NumThresholds() const { return static_cast<int>(_cumulativeThresholds.size()); }
    int MaxLevel() const { return NumThresholds() + 1; }
    int MaxXP() const;
    int GetTotalRequiredXPForLevel(int level) const;
    int GetLevelFromTotalXP(int totalXP) const;
    // Fraction of the way from the current level's threshold to the next; 0 at or past the top.
    float GetProgressToNextLevel(float xp) const;

    const std::vector<int>& IndividualThresholds() const { return _individualThresholds; }
    const std::vector<int>& CumulativeThresholds() const { return _cumulativeThresholds; }

private:
    std::vector<int> _individualThresholds;
    // Element i is the total for level i + 2.
    std::vector<int> _cumulativeThresholds;
};

} // namespace virel
