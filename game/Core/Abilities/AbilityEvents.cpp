/*
 * Empties the shared ability events in one call. The events are static and live as long as the
 * process, so listeners left by one test would otherwise still be called in the next.
 */
#include "game/Core/Abilities/AbilityEvents.h"

namespace virel {

// The list is written by hand: an event added to the class needs its own Clear here, or its
// listeners survive the reset. It drops listeners of every owner, so running code that still
// relies on an event must subscribe again.
void AbilityEvents::ClearAllListeners() {
    BallDeflected.Clear();
    GrapplingHookUsed.Clear();
    PreTeleport.Clear();
    Teleported.Clear();
    RookDashReady.Clear();
    RookDashing.Clear();
    BallCharged.Clear();
    ShieldSummoned.Clear();
    TractorBeamStarted.Clear();
    TractorBeamEnded.Clear();
    AOEDamageDealt.Clear();
    APGifted.Clear();
    BallFished.Clear();
    KnockBackDisarmed.Clear();
    MeleeAttack.Clear();
    LassoedPawn.Clear();
    BallDeflectStatusUpdated.Clear();
    CounterStarted.Clear();
    ReadyToCounterChanged.Clear();
    GrapplingHookTargetChanged.Clear();
    SwitcharooTargetChanged.Clear();
    TrapCageTargetChanged.Clear();
    BallFishingTargetChanged.Clear();
    LassoTargetChanged.Clear();
    HPSwapTargetChanged.Clear();
    AbilityAimStarted.Clear();
    AbilityAimStopped.Clear();
    LassoPrecastStarted.Clear();
    LassoPrecastEnded.Clear();
    AbilityAimAngleUpdated.Clear();
    AbilityToggleChanged.Clear();
    SwitcharooAimStateChanged.Clear();
    SwitcharooFired.Clear();
    TrapCageUsed.Clear();
    BallStolen.Clear();
    UpAndOverUsed.Clear();
    AlterEgoStarted.Clear();
    AlterEgoEnded.Clear();
    SummonedPawn.Clear();
    BonusMoveUsed.Clear();
    HPSwapped.Clear();
    PresentRemoved.Clear();
    RemovePresentViaUndo.Clear();
}

} // namespace virel
