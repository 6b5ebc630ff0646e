#pragma once
// The service that strings matches into runs.
//
// Only what the match reads is here so far: whether a challenge level is being
// played and which, where the run cursor stands, and the run's character
// definitions. Starting, continuing and ending runs, loading maps and turning
// results into progression come with the run manager's own work.
#include <memory>
#include <string>

#include "game/MetaGame/ChallengeDefinition.h"
#include "kestrel/core/Service.h"

namespace virel {

class CharacterDefinitionList;

class RunManager : public kestrel::Service<RunManager> {
public:
    static constexpr const char* FirstLostKeyWord = "FIRST_LOST";

    void Serialize(engine::Archive& archive) override;

    bool InChallengeFloor() const { return _currentChallengeLevel != nullptr; }
    // The challenge being played; none during story runs.
    const ChallengeDefinition* ChallengeLevelData() const { return _currentChallengeLevel.get(); }
    const ChallengeDefinition* currentChallengeLevel() const { return _currentChallengeLevel.get(); }
    // What starting a challenge level records; none makes no challenge current.
    void SetCurrentChallengeLevel(std::shared_ptr<const ChallengeDefinition> challenge) {
        _currentChallengeLevel = std::move(challenge);
    }

    // The run cursor's values in the save record; 0 without one.
    int CurrentChapterIndex() const;
    int CurrentLevelIndex() const;
    int CurrentBucketIndex() const;

    // Loaded on first use from the designer asset named by the field; null when none is named.
    const CharacterDefinitionList* CharacterDefinitions() const;

    std::string CurrentMapSceneName;

private:
    std::string _characterDefinitionList;
    std::shared_ptr<const ChallengeDefinition> _currentChallengeLevel;
    mutable std::shared_ptr<CharacterDefinitionList> _characterDefinitions;
};

} // namespace virel
