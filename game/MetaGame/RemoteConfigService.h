#pragma once
// Unlocks, once the first save record of the launch is ready, the ability and
// the memoria that every challenge offers.
//
// Designer field: "_challengeDefinitions" (asset name; the shipped challenges by default).
#include <memory>
#include <string>
#include <vector>

#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "kestrel/core/Service.h"

namespace virel {

class ChallengeDefinitions;

class RemoteConfigService : public kestrel::Service<RemoteConfigService> {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;

    void ApplyRemoteSettings();
    void AddAbilityAndMemoria();
    // Every challenge's ability that is not None, in set and challenge order.
    std::vector<AbilityTypes> GetRemoteUnlockAbilitiesForCheat() const;
    bool IsAnyChallengeUnlocked() const { return true; }

    void SetChallengeDefinitions(std::shared_ptr<const virel::ChallengeDefinitions> definitions) {
        _challengeDefinitions = std::move(definitions);
    }

private:
    const virel::ChallengeDefinitions* Challenges() const;

    std::string _challengeDefinitionsAsset;
    mutable std::shared_ptr<const virel::ChallengeDefinitions> _challengeDefinitions;
};

} // namespace virel
