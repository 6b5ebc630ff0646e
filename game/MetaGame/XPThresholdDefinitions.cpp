#include "game/MetaGame/XPThresholdDefinitions.h"

#include <algorithm>
#include <utility>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

struct ThresholdRecord {
    std::vector<int> _individualThresholds;
    std::vector<int> _cumulativeThresholds;
};

ENGINE_JSON_FIELDS(ThresholdRecord, _individualThresholds, _cumulativeThresholds)

} // namespace

XPThresholdDefinitions::XPThresholdDefinitions(std::vector<int> individualThresholds,
                                               std::vector<int> cumulativeThresholds)
    : _individualThresholds(std::move(individualThresholds)), _cumulativeThresholds(std::move(cumulativeThresholds)) {}

std::string XPThresholdDefinitions::Validate(const std::vector<int>& cumulativeThresholds) {
    if (cumulativeThresholds.empty()) {
        return "it has no cumulative threshold";
    }
    if (cumulativeThresholds.front() <= 0) {
        return "the first cumulative threshold must be above 0";
    }
    for (std::size_t i = 1; i < cumulativeThresholds.size(); ++i) {
        if (cumulativeThresholds[i] <= cumulativeThresholds[i - 1]) {
            return "cumulative thresholds must be ascending (element " + std::to_string(i) + ")";
        }
    }
    return std::string();
}

std::shared_ptr<const XPThresholdDefinitions> XPThresholdDefinitions::FromJson(const engine::Json& document,
                                                                               std::string* error) {
    auto fail = [error](std::string message) -> std::shared_ptr<const XPThresholdDefinitions> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return nullptr;
    };
    if (!document.is_object()) {
        return fail("expected an object");
    }
    if (!document.contains("_cumulativeThresholds")) {
        return fail("'_cumulativeThresholds' is missing");
    }
    ThresholdRecord record;
    std::string readError;
    if (!engine::FromJsonValueOverwrite(document, record, &readError)) {
        return fail(readError);
    }
    std::string invalid = Validate(record._cumulativeThresholds);
    if (!invalid.empty()) {
        return fail(invalid);
    }
    return std::make_shared<const XPThresholdDefinitions>(std::move(record._individualThresholds),
                                                          std::move(record._cumulativeThresholds));
}

std::shared_ptr<const XPThresholdDefinitions> XPThresholdDefinitions::Load(std::string_view name) {
    const std::string path = std::string(kFolder) + std::string(name);
    std::optional<engine::Json> document = engine::Resources::LoadJson(path);
    if (!document) {
        VirelLog::Error("XP thresholds '" + path + "' could not be read");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const XPThresholdDefinitions> table = FromJson(*document, &error);
    if (!table) {
        VirelLog::Error("XP thresholds '" + path + "' are not usable: " + error);
    }
    return table;
}

int XPThresholdDefinitions::MaxXP() const {
    return _cumulativeThresholds.empty() ? 0 : _cumulativeThresholds.back();
}

int XPThresholdDefinitions::GetTotalRequiredXPForLevel(int level) const {
    if (level < 2 || _cumulativeThresholds.empty()) {
        return 0;
    }
    const int index = std::min(level - 2, NumThresholds() - 1);
    return _cumulativeThresholds[static_cast<std::size_t>(index)];
}

int XPThresholdDefinitions::GetLevelFromTotalXP(int totalXP) const {
    for (int i = NumThresholds() - 1; i >= 0; --i) {
        if (_cumulativeThresholds[static_cast<std::size_t>(i)] <= totalXP) {
            return i + 2;
        }
    }
    return 1;
}

float XPThresholdDefinitions::GetProgressToNextLevel(float xp) const {
    if (xp <= 0.0f || xp >= static_cast<float>(MaxXP())) {
        return 0.0f;
    }
    for (int level = NumThresholds(); level >= 1; --level) {
        const float base = static_cast<float>(GetTotalRequiredXPForLevel(level));
        if (xp >= base) {
            const float next = static_cast<float>(GetTotalRequiredXPForLevel(level + 1));
            // Ascending thresholds make the span positive; a hand-built table may not.
            return next > base ? (xp - base) / (next - base) : 0.0f;
        }
    }
    return 0.0f;
}

} // namespace virel
