/*
 * Declares the ability events as static members, each paired with a static Notify function. A
 * caller uses Notify, which passes its arguments in order to Raise, and Raise invokes the event
 * only if someone listens. Nothing is stored along the way, so a listener that subscribes late
 * does not learn of earlier events. The events are public because listeners subscribe to them
 * directly.
 */
#pragma once
// The one hub through which abilities, buffs, the pawn and the board announce
// what an ability did, so that animation, quips, audio, the controllers, the
// computer player and the HUDs can react without knowing which ability acted.
// Every event has a Notify operation; raising one without listeners does
// nothing. Listeners add themselves when created, enabled or started and remove
// themselves when destroyed or disabled, so none outlives the match scene.
#include "engine/core/Event.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

// A forward declaration is enough, since pawns are passed only as pointers; TilePos is passed by
// value and needs its full header.
class PawnHandler;

// All members are static, so no instance is needed and all users share the same listeners.
class AbilityEvents {
public:
    // The delegate shapes.
    using AbilityEvent = engine::Event<PawnHandler*>;
    using TargetedAbilityEvent = engine::Event<PawnHandler*, PawnHandler*>;
    using TargetedTileAbilityEvent = engine::Event<PawnHandler*, TilePos>;
    using AbilityAvailableEvent = engine::Event<PawnHandler*, bool>;
    using TargetEvent = engine::Event<TilePos>;

    // The inline keyword lets this header define the events itself: every source file that
    // includes it refers to the same object, with no separate definition in a .cpp file.
    static inline AbilityEvent BallDeflected;
    static inline AbilityEvent GrapplingHookUsed;
    static inline AbilityEvent PreTeleport;
    static inline AbilityEvent Teleported;
    // The flag is true when the dash becomes ready and false when it no longer is.
    static inline AbilityAvailableEvent RookDashReady;
    // (pawn, dashing, direction)
    static inline engine::Event<PawnHandler*, bool, TilePos> RookDashing;
    // Raised by NotifyChargeBall, whose name differs from the event's.
    static inline AbilityEvent BallCharged;
    static inline AbilityEvent ShieldSummoned;
    // The start carries the tile but the end carries only the pawn, so a listener that needs the
    // tile at the end must remember it.
    static inline TargetedTileAbilityEvent TractorBeamStarted;
    static inline AbilityEvent TractorBeamEnded;
    // (damage dealer, target)
    static inline TargetedAbilityEvent AOEDamageDealt;
    // (gifter, recipient)
    static inline TargetedAbilityEvent APGifted;
    // (fisher, target)
    static inline TargetedAbilityEvent BallFished;
    static inline TargetedAbilityEvent KnockBackDisarmed;
    // (attacker, target)
    static inline TargetedAbilityEvent MeleeAttack;
    // Raised by NotifyLasso, with the lassoing pawn first and its target second.
    static inline TargetedAbilityEvent LassoedPawn;
    // The flag tells whether the deflect is now available, so one event covers both gaining and
    // losing it.
    static inline AbilityAvailableEvent BallDeflectStatusUpdated;
    static inline AbilityEvent CounterStarted;
    static inline AbilityAvailableEvent ReadyToCounterChanged;
    // This and the other target events carry only a tile, not the aiming pawn; a listener that
    // needs the pawn must get it elsewhere.
    static inline TargetEvent GrapplingHookTargetChanged;
    static inline TargetEvent SwitcharooTargetChanged;
    static inline TargetEvent TrapCageTargetChanged;
    static inline TargetEvent BallFishingTargetChanged;
    static inline TargetEvent LassoTargetChanged;
    static inline TargetEvent HPSwapTargetChanged;
    static inline engine::Event<> AbilityAimStarted;
    static inline engine::Event<> AbilityAimStopped;
    // The start names pawn and target, the end only the pawn, so a listener must match the two by
    // pawn.
    static inline TargetedAbilityEvent LassoPrecastStarted;
    static inline AbilityEvent LassoPrecastEnded;
    // Degrees 0..360 counter-clockwise from +x of the aim projected on the board plane.
    static inline engine::Event<float> AbilityAimAngleUpdated;
    static inline engine::Event<bool> AbilityToggleChanged;
    // The flag is true while the pawn is aiming and false once it stops.
    static inline AbilityAvailableEvent SwitcharooAimStateChanged;
    static inline TargetedAbilityEvent SwitcharooFired;
    static inline TargetedAbilityEvent TrapCageUsed;
    // (pawn, victim)
    static inline TargetedAbilityEvent BallStolen;
    static inline TargetedAbilityEvent UpAndOverUsed;
    // Raised by NotifyAlterEgoSummonStart with the pawn and a tile; AlterEgoEnded later carries
    // the pawn alone.
    static inline TargetedTileAbilityEvent AlterEgoStarted;
    static inline AbilityEvent AlterEgoEnded;
    // The summoned pawn.
    static inline AbilityEvent SummonedPawn;
    static inline AbilityEvent BonusMoveUsed;
    static inline TargetedAbilityEvent HPSwapped;
    static inline TargetEvent PresentRemoved;
    // Kept apart from PresentRemoved, so listeners can tell an undo from an ordinary removal.
    // Neither Notify function raises the other's event.
    static inline TargetEvent RemovePresentViaUndo;

    static void NotifyBallDeflected(PawnHandler* pawn) { Raise(BallDeflected, pawn); }
    static void NotifyGrapplingHookUsed(PawnHandler* pawn) { Raise(GrapplingHookUsed, pawn); }
    static void NotifyPreTeleport(PawnHandler* pawn) { Raise(PreTeleport, pawn); }
    static void NotifyTeleported(PawnHandler* pawn) { Raise(Teleported, pawn); }
    static void NotifyRookDashReady(PawnHandler* pawn, bool ready) { Raise(RookDashReady, pawn, ready); }
    // The flag marks both phases: true with the direction when a dash starts, false when it ends.
    // The direction is a TilePos used as a step, not a board position.
    static void NotifyRookDashing(PawnHandler* pawn, bool dashing, TilePos direction) {
        Raise(RookDashing, pawn, dashing, direction);
    }
    static void NotifyChargeBall(PawnHandler* pawn) { Raise(BallCharged, pawn); }
    static void NotifyShieldSummoned(PawnHandler* pawn) { Raise(ShieldSummoned, pawn); }
    static void NotifyTractorBeamStarted(PawnHandler* pawn, TilePos tile) { Raise(TractorBeamStarted, pawn, tile); }
    static void NotifyTractorBeamEnded(PawnHandler* pawn) { Raise(TractorBeamEnded, pawn); }
    static void NotifyAOEDamageDealt(PawnHandler* dealer, PawnHandler* target) {
        Raise(AOEDamageDealt, dealer, target);
    }
    static void NotifyAPGifted(PawnHandler* gifter, PawnHandler* recipient) { Raise(APGifted, gifter, recipient); }
    static void NotifyBallFished(PawnHandler* fisher, PawnHandler* target) { Raise(BallFished, fisher, target); }
    static void NotifyKnockBackDisarmed(PawnHandler* pawn, PawnHandler* target) {
        Raise(KnockBackDisarmed, pawn, target);
    }
    static void NotifyMeleeAttack(PawnHandler* attacker, PawnHandler* target) { Raise(MeleeAttack, attacker, target); }
    static void NotifyLasso(PawnHandler* pawn, PawnHandler* target) { Raise(LassoedPawn, pawn, target); }
    static void NotifyBallDeflectStatusUpdated(PawnHandler* pawn, bool isAvailable) {
        Raise(BallDeflectStatusUpdated, pawn, isAvailable);
    }
    static void NotifyCounterStarted(PawnHandler* pawn) { Raise(CounterStarted, pawn); }
    static void NotifyReadyToCounterChanged(PawnHandler* pawn, bool ready) { Raise(ReadyToCounterChanged, pawn, ready); }
    static void NotifyGrapplingHookTargetChanged(TilePos target) { Raise(GrapplingHookTargetChanged, target); }
    static void NotifySwitcharooTargetChanged(TilePos target) { Raise(SwitcharooTargetChanged, target); }
    static void NotifyTrapCageTargetChanged(TilePos target) { Raise(TrapCageTargetChanged, target); }
    static void NotifyBallFishingTargetChanged(TilePos target) { Raise(BallFishingTargetChanged, target); }
    static void NotifyLassoTargetChanged(TilePos target) { Raise(LassoTargetChanged, target); }
    static void NotifyHPSwapTargetChanged(TilePos target) { Raise(HPSwapTargetChanged, target); }
    static void NotifyAbilityAimStarted() { Raise(AbilityAimStarted); }
    static void NotifyAbilityAimStopped() { Raise(AbilityAimStopped); }
    static void NotifyLassoPrecast(PawnHandler* pawn, PawnHandler* target) { Raise(LassoPrecastStarted, pawn, target); }
    static void NotifyLassoPrecastEnded(PawnHandler* pawn) { Raise(LassoPrecastEnded, pawn); }
    // The angle is passed on unchanged, so the caller must bring it into the 0..360 range first:
    // 370 would reach listeners as 370, not 10.
    static void NotifyAbilityAimAngleUpdated(float angle) { Raise(AbilityAimAngleUpdated, angle); }
    static void NotifyAbilityToggleChanged(bool state) { Raise(AbilityToggleChanged, state); }
    static void NotifySwitcharooAimStateChanged(PawnHandler* pawn, bool aiming) {
        Raise(SwitcharooAimStateChanged, pawn, aiming);
    }
    static void NotifySwitcharooFired(PawnHandler* pawn, PawnHandler* target) { Raise(SwitcharooFired, pawn, target); }
    static void NotifyTrapCageUsed(PawnHandler* pawn, PawnHandler* target) { Raise(TrapCageUsed, pawn, target); }
    static void NotifyBallStolen(PawnHandler* pawn, PawnHandler* victim) { Raise(BallStolen, pawn, victim); }
    static void NotifyUpAndOver(PawnHandler* pawn, PawnHandler* target) { Raise(UpAndOverUsed, pawn, target); }
    static void NotifyAlterEgoSummonStart(PawnHandler* pawn, TilePos tile) { Raise(AlterEgoStarted, pawn, tile); }
    static void NotifyAlterEgoSummonEnd(PawnHandler* pawn) { Raise(AlterEgoEnded, pawn); }
    static void NotifyPawnSummoned(PawnHandler* summoned) { Raise(SummonedPawn, summoned); }
    static void NotifyBonusMoveUsed(PawnHandler* pawn) { Raise(BonusMoveUsed, pawn); }
    // The two pawns reach listeners in the order given here; nothing sorts them or gives either a
    // special role.
    static void NotifyHPSwapped(PawnHandler* a, PawnHandler* b) { Raise(HPSwapped, a, b); }
    static void NotifyPresentRemoved(TilePos tile) { Raise(PresentRemoved, tile); }
    static void NotifyRemovePresentViaUndo(TilePos tile) { Raise(RemovePresentViaUndo, tile); }

    // Drops every listener of every event; for tests that share one process.
    static void ClearAllListeners();

private:
    // Two separate parameter packs are needed because the event's types and the arguments' types
    // are deduced independently. In Raise(BallDeflected, pawn), Args is PawnHandler* while Values
    // is PawnHandler*&; a single shared pack would get conflicting deductions and fail to compile.
    template <typename... Args, typename... Values>
    static void Raise(engine::Event<Args...>& event, Values&&... values) {
        // Without listeners the call ends here, and the arguments are neither forwarded nor moved
        // from.
        if (event.HasListeners()) {
            event.Invoke(std::forward<Values>(values)...);
        }
    }
};

} // namespace virel
