/*
 * Declares a two-part lesson in which the first part looks up the heroine's pawn and the second
 * hands it to the shared ability lesson. The texts are numbered in the order they are used.
 */
#pragma once
// The heroine's Ball Defender: its description, a deflected throw, then the win.
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class BallDefenderTutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "Virel has the unique ability Ball Defender";
    static constexpr const char* TUT_TEXT_002 = "Select Virel and then tap the <b>Ball Defender</b> button to find out how that ability works";
    static constexpr const char* TUT_TEXT_003 = "Defend against a throw from an opponent";
    static constexpr const char* TUT_TEXT_004 = "Well done, Virel defended with the ball! Knock out the opponent to complete the tutorial";

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PartA();
    engine::Routine PartB();


private:
    // Filled by PartA and kept as a member because PartB is a separate routine.
    engine::Ref<PawnHandler> _virelPawn;
};

} // namespace virel
