#include "game/LevelScripts/OneVOneTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(OneVOneTutorialScript);

std::optional<std::vector<BaseLevelScript::PartFactory>> OneVOneTutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return TutorialRoutine(); }};
}

// Ends once the announcement is up; the player's OK gives the board back.
engine::Routine OneVOneTutorialScript::TutorialRoutine() { co_await OpenTutorialText(TUT_TEXT_001, true, true); }

} // namespace virel
