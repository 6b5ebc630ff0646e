/*
 * Teaches a defensive ability in two parts: the first announces it, the second runs the shared
 * heroine lesson until a throw is deflected.
 */
#include "game/LevelScripts/BallDefenderTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"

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
    // The deflection wait is passed as a member pointer, so the shared lesson decides when to
    // begin it.
    return HeroineAbilityLesson(_virelPawn, TUT_TEXT_002, TUT_TEXT_003, TUT_TEXT_004, &BaseLevelScript::WaitForPawnToDeflect);
}

} // namespace virel
