#include "game/LevelScripts/BallDefenderTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BallDefenderTutorialScript);

std::optional<std::vector<BaseLevelScript::PartFactory>> BallDefenderTutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }};
}

engine::Routine BallDefenderTutorialScript::PartA() {
    _virelPawn = FindCharactersPawn(CharacterTypes::Virel);
    co_await Announcement(TUT_TEXT_001);
}

engine::Routine BallDefenderTutorialScript::PartB() {
    if (FlagPtr profile = FlagProfileShown()) {
        co_await OpenTutorialText(TUT_TEXT_002, false, false);
        co_await WaitForFlagRaised(profile);
        co_await WaitForFlagRaised(FlagScreenShown<MatchHudCanvas>());
        co_await CheckAndCloseTutorialText();
    }
    co_await OpenTutorialText(TUT_TEXT_003, false, false);
    // A heroine without the ability has nothing to wait for.
    if (std::optional<engine::Routine> wait = _virelPawn ? WaitForPawnToDeflect(_virelPawn.get()) : std::nullopt) {
        co_await std::move(*wait);
    }
    co_await CheckAndCloseTutorialText();
    co_await OpenTutorialText(TUT_TEXT_004, false, false);
    co_await WaitForVictory();
    co_await CheckAndCloseTutorialText();
}

} // namespace virel
