#pragma once
// Lu's Exploding Throw: a pass to Lu, the ability's description, a first batch of dummies the match may not end on,
// then a second batch to win on.
//
// Designer fields: "firstDummyBatch", "secondDummyBatch" (lists of {"Type", "MapPos"}).
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class AOETutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "Lu has joined your team! Lu has the unique ability of Exploding Throw";
    static constexpr const char* TUT_TEXT_002 = "If you throw a ball to a team-mate, they will catch it";
    static constexpr const char* TUT_TEXT_003 = "Select Lu and then tap the <b>Exploding Throw</b> button to find out how that ability works";
    static constexpr const char* TUT_TEXT_004 = "Knock out all opponents in one throw using Lu's Exploding Throw";
    static constexpr const char* TUT_TEXT_005 = "Well done, Lu hit multiple opponents with a single throw. Knock out all the opponents to complete the tutorial";

    void Serialize(engine::Archive& archive) override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PartA();
    engine::Routine PartB();


private:
    std::vector<CharacterWithTile> firstDummyBatch;
    std::vector<CharacterWithTile> secondDummyBatch;
    engine::Ref<PawnHandler> _luPawn;
    FlagPtr _enemyTeamEliminatedFlag;
};

} // namespace virel
