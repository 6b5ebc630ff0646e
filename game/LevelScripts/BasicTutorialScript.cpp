/*
 * Plays a tutorial match as one coroutine part that awaits its lessons in turn and ends with a
 * wait for victory. Without a Virel pawn on the board the part ends at once.
 */
#include "game/LevelScripts/BasicTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BasicTutorialScript);

std::optional<std::vector<BaseLevelScript::PartFactory>> BasicTutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }};
}

engine::Routine BasicTutorialScript::PartA() {
    PawnHandler* virel = FindCharactersPawn(CharacterTypes::Virel);
    if (virel == nullptr) {
        co_return;
    }
    co_await Lesson(FlagSelection(virel), TUT_TEXT_001);
    co_await Lesson(FlagMovement(virel), TUT_TEXT_002);
    co_await Lesson(FlagEndTurn(), TUT_TEXT_003);
    // The throw lesson needs a ball in hand, so one is ensured before the wait for holding it
    // begins.
    EnsureBallFor(virel);
    co_await WaitForPawnToHoldBall(virel);
    co_await Lesson(FlagBallThrow(virel), TUT_TEXT_004);
    // This hint is opened outside Lesson and spans the whole wait for victory, which is why it is
    // closed by hand afterwards.
    co_await OpenTutorialText(TUT_TEXT_005, false, false);
    co_await WaitForVictory();
    co_await CheckAndCloseTutorialText();
}

} // namespace virel
