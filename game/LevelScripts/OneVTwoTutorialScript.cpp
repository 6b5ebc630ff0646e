/*
 * Runs one routine part: an announcement, then an instruction that stays open until the match
 * HUD's screen-shown flag is raised.
 */
#include "game/LevelScripts/OneVTwoTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(OneVTwoTutorialScript);

std::optional<std::vector<BaseLevelScript::PartFactory>> OneVTwoTutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }};
}

engine::Routine OneVTwoTutorialScript::PartA() {
    co_await Announcement(TUT_TEXT_001);
    co_await OpenTutorialText(TUT_TEXT_002, false, false);
    // The text was opened without holding the player, so closing it is left to this routine.
    co_await WaitForFlagRaised(FlagScreenShown<MatchHudCanvas>());
    co_await CheckAndCloseTutorialText();
}

} // namespace virel
