#include "game/Core/Managers/MatchStaticEvents.h"

#include "game/Controllers/CameraHandlers/CameraRotationAudio.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"

namespace virel {

void MatchStaticEvents::ClearNonPersistentListeners() {
    MatchManager::OnMatchSceneLoaded.ClearNonPersistent();
    MatchManager::OnMatchIntroStarted.ClearNonPersistent();
    MatchManager::OnChallengeIntroStarted.ClearNonPersistent();
    MatchManager::OnMatchStarted.ClearNonPersistent();
    MatchManager::OnMatchStateChanged.ClearNonPersistent();
    BoardManager::OnCharacterTalking.ClearNonPersistent();
    BoardManager::OnPredictedThrowHitType.ClearNonPersistent();
    PawnHandler::OnAPUsed.ClearNonPersistent();
    PawnHandler::OnBallGained.ClearNonPersistent();
    PawnHandler::OnAnyPawnDamageTaken.ClearNonPersistent();
    DynamicBallHandler::OnBallMovementStarted.ClearNonPersistent();
    DynamicBallHandler::OnBallMovementStopped.ClearNonPersistent();
    DynamicBallHandler::OnBallVelocity.ClearNonPersistent();
    DynamicBallHandler::OnBallDistanceUpdated.ClearNonPersistent();
    DynamicBallHandler::OnBallBounce.ClearNonPersistent();
    DynamicBallHandler::OnBallHit.ClearNonPersistent();
    DynamicBallHandler::OnPassMade.ClearNonPersistent();
    DynamicBallHandler::OnBouncedFromEnvironment.ClearNonPersistent();
    DynamicBallHandler::OnBouncedFromPawnWithNoDamage.ClearNonPersistent();
    GameSpeedManager::OnSlowmoStart.ClearNonPersistent();
    GameSpeedManager::OnSlowmoStop.ClearNonPersistent();
    AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.ClearNonPersistent();
    PlayerInputController::ThrowBallRequested.ClearNonPersistent();
    PlayerInputController::CancelThrowRequested.ClearNonPersistent();
    PlayerInputController::DeselectCharacterRequested.ClearNonPersistent();
    PlayerInputController::BeginAccessibleAim.ClearNonPersistent();
    CameraRotationAudio::OnCameraMovementStarted.ClearNonPersistent();
    CameraRotationAudio::OnCameraRotationSpeed.ClearNonPersistent();
    CameraRotationAudio::OnCameraMovementStopped.ClearNonPersistent();
    AbilityEvents::BallDeflected.ClearNonPersistent();
    AbilityEvents::GrapplingHookUsed.ClearNonPersistent();
    AbilityEvents::PreTeleport.ClearNonPersistent();
    AbilityEvents::Teleported.ClearNonPersistent();
    AbilityEvents::RookDashReady.ClearNonPersistent();
    AbilityEvents::RookDashing.ClearNonPersistent();
    AbilityEvents::BallCharged.ClearNonPersistent();
    AbilityEvents::ShieldSummoned.ClearNonPersistent();
    AbilityEvents::TractorBeamStarted.ClearNonPersistent();
    AbilityEvents::TractorBeamEnded.ClearNonPersistent();
    AbilityEvents::AOEDamageDealt.ClearNonPersistent();
    AbilityEvents::APGifted.ClearNonPersistent();
    AbilityEvents::BallFished.ClearNonPersistent();
    AbilityEvents::KnockBackDisarmed.ClearNonPersistent();
    AbilityEvents::MeleeAttack.ClearNonPersistent();
    AbilityEvents::LassoedPawn.ClearNonPersistent();
    AbilityEvents::BallDeflectStatusUpdated.ClearNonPersistent();
    AbilityEvents::CounterStarted.ClearNonPersistent();
    AbilityEvents::ReadyToCounterChanged.ClearNonPersistent();
    AbilityEvents::GrapplingHookTargetChanged.ClearNonPersistent();
    AbilityEvents::SwitcharooTargetChanged.ClearNonPersistent();
    AbilityEvents::TrapCageTargetChanged.ClearNonPersistent();
    AbilityEvents::BallFishingTargetChanged.ClearNonPersistent();
    AbilityEvents::LassoTargetChanged.ClearNonPersistent();
    AbilityEvents::HPSwapTargetChanged.ClearNonPersistent();
    AbilityEvents::AbilityAimStarted.ClearNonPersistent();
    AbilityEvents::AbilityAimStopped.ClearNonPersistent();
    AbilityEvents::LassoPrecastStarted.ClearNonPersistent();
    AbilityEvents::LassoPrecastEnded.ClearNonPersistent();
    AbilityEvents::AbilityAimAngleUpdated.ClearNonPersistent();
    AbilityEvents::AbilityToggleChanged.ClearNonPersistent();
    AbilityEvents::SwitcharooAimStateChanged.ClearNonPersistent();
    AbilityEvents::SwitcharooFired.ClearNonPersistent();
    AbilityEvents::TrapCageUsed.ClearNonPersistent();
    AbilityEvents::BallStolen.ClearNonPersistent();
    AbilityEvents::UpAndOverUsed.ClearNonPersistent();
    AbilityEvents::AlterEgoStarted.ClearNonPersistent();
    AbilityEvents::AlterEgoEnded.ClearNonPersistent();
    AbilityEvents::SummonedPawn.ClearNonPersistent();
    AbilityEvents::BonusMoveUsed.ClearNonPersistent();
    AbilityEvents::HPSwapped.ClearNonPersistent();
    AbilityEvents::PresentRemoved.ClearNonPersistent();
    AbilityEvents::RemovePresentViaUndo.ClearNonPersistent();
}

} // namespace virel
