#include "game/LevelScripts/DodgeTutorialScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DodgeTutorialScript);

std::optional<std::vector<BaseLevelScript::PartFactory>> DodgeTutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }};
}

engine::Routine DodgeTutorialScript::PartA() {
    _virelPawn = FindCharactersPawn(CharacterTypes::Virel);
    co_await Announcement(TUT_TEXT_001);
}

engine::Routine DodgeTutorialScript::PartB() {
    return HeroineAbilityLesson(_virelPawn, TUT_TEXT_002, TUT_TEXT_003, TUT_TEXT_004, &BaseLevelScript::WaitForPawnToDodge);
}

} // namespace virel
