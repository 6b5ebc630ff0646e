/*
 * Teaches a pass that benefits its receiver, in two parts that the base class runs in order: a
 * catch by the heroine, then a win.
 */
#include "game/LevelScripts/APGiftTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(APGiftTutorialScript);

std::optional<std::vector<BaseLevelScript::PartFactory>> APGiftTutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }};
}

engine::Routine APGiftTutorialScript::PartA() {
    PawnHandler* virel = FindCharactersPawn(CharacterTypes::Virel);
    co_await Announcement(TUT_TEXT_001);
    // The flag is made after the announcement has closed, so only a catch from here on completes
    // the lesson.
    co_await Lesson(SafeFlag(virel, &BaseLevelScript::FlagBallCatch, "a pass to the heroine"), TUT_TEXT_002);
}

engine::Routine APGiftTutorialScript::PartB() {
    // The text stays up for the whole fight.
    co_await OpenTutorialText(TUT_TEXT_003, false, false);
    co_await WaitForVictory();
    co_await CheckAndCloseTutorialText();
}

} // namespace virel
