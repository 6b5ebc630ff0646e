/*
 * Stages a scripted catch by the boss and the dialogue after it, in one routine part. OutorDialog
 * makes the boss the catcher of any ball, bars a player victory and waits for the catch; it then
 * hides the pawn HUDs and plays the confession and the closing lines. Completion of the parts
 * triggers the blink to the next scene. The button group hidden at the start is shown again in
 * OnDestroy.
 */
#include "game/LevelScripts/MumVoidLevelScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/LevelScripts/PawnHUDSwitch.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MumVoidLevelScript);

namespace {

DynamicBallHandler* BallInPlay() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance()->DynamicBallInstance()
                                                     : nullptr;
}

} // namespace

void MumVoidLevelScript::Serialize(engine::Archive& archive) {
    BossLevelScript::Serialize(archive);
    archive.Field("_dialogKeys", _dialogKeys);
}

void MumVoidLevelScript::OnPostSetup() {
    BossLevelScript::OnPostSetup();
    PawnHandler* heroine = nullptr;
    if (TryFindCharactersPawn(CharacterTypes::Virel, heroine)) {
        heroine->SetMemoria(MemoriaTypes::None);
        heroine->SetAbility(AbilityTypes::None);
    }
}

std::optional<std::vector<BaseLevelScript::PartFactory>> MumVoidLevelScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return OutorDialog(); }};
}

engine::Routine MumVoidLevelScript::OutorDialog() {
    PawnHandler* heroine = FindCharactersPawn(CharacterTypes::Virel);
    SetStandardButtonGroupVisibility(false);
    PawnHandler* boss = CurrentBoss();
    if (boss == nullptr) {
        co_return;
    }
    // Must be set before the wait below, which ends when the boss holds the ball.
    if (DynamicBallHandler* ball = BallInPlay()) {
        ball->SetCatcherOfAnyBall(boss);
    }
    if (MatchManager* match = kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr) {
        match->SetDisallowPlayerVictory(true);
    }
    if (heroine != nullptr) {
        heroine->SetInfiniteAP(true);
    }
    boss->SetInfiniteAP(true);
    boss->SetHPFromLevelScript(1);
    co_await WaitForPawnToHoldBall(boss);
    // The ball is looked up again because the pointer from before the wait may no longer be valid.
    // The forced catcher is cleared ahead of the match-over test, so it is lifted on that path
    // too.
    if (DynamicBallHandler* ball = BallInPlay()) {
        ball->SetCatcherOfAnyBall(nullptr);
    }
    if (IsMatchOver()) {
        co_return;
    }
    PawnHUDSwitch::SetActiveForAllPawnHUDs(false);
    DeselectCharacter();
    co_await ConfessionRoutine();
    // With fewer than two keys the routine still runs to its end, so the missing dialogue does not
    // hold up the scene change.
    if (_dialogKeys.size() < 2) {
        VirelLog::Error("MumVoidLevelScript needs two dialogue keys; the closing dialogue is skipped");
    } else {
        co_await ShowDialogue(_dialogKeys[1], false);
    }
}

void MumVoidLevelScript::AllRoutinesPartsComplete() { BlinkTransitionToNextScene(); }

void MumVoidLevelScript::OnDestroy() {
    BossLevelScript::OnDestroy();
    SetStandardButtonGroupVisibility(true);
}

} // namespace virel
