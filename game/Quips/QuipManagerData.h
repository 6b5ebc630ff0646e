#pragma once
// The priority of each quip trigger (higher goes first within a gathering window).
// Designer data, data/settings/QuipManagerData.json:
//     {"_quipTriggerData": {"PlayerKOed": {"Priority": 5}, "PlayerMoves": {"Priority": 1}, ...}}
// Every trigger without an entry gets priority 1, as the asset's validation gives it.
#include <map>
#include <memory>
#include <string>

#include "engine/io/Json.h"
#include "game/Quips/QuipTriggerType.h"

namespace virel {

struct QuipTriggerData {
    int Priority = 1;
};

class QuipManagerData {
public:
    static constexpr const char* kDefaultAsset = "settings/QuipManagerData";

    // Never null; problems are logged and the entries concerned keep priority 1.
    static std::shared_ptr<QuipManagerData> Load(const std::string& assetName = kDefaultAsset);
    static std::shared_ptr<QuipManagerData> FromJson(const engine::Json& document, const std::string& source);

    // Gives every trigger without an entry one with priority 1.
    void Validate();
    int PriorityOf(QuipTriggerType type) const;

    std::map<QuipTriggerType, QuipTriggerData> _quipTriggerData;
};

} // namespace virel
