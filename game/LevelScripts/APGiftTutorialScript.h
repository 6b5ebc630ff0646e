#pragma once
// Jayce's Encouraging Throw: a pass that gives an action, then two dummies to knock out.
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class APGiftTutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "Jayce has joined your team! Jayce has the unique ability of Encouraging Throw";
    static constexpr const char* TUT_TEXT_002 = "If Jayce passes to a teammate they will gain an extra <b>Action</b> <sprite name=\"AP\"> to use";
    static constexpr const char* TUT_TEXT_003 = "Knock out both dummies in one turn to complete this tutorial";

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PartA();
    engine::Routine PartB();

};

} // namespace virel
