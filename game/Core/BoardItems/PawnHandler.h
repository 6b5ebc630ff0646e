#pragma once
// One character standing on the board.
//
// Only the members the board model, its loading, ranges, highlighting, map
// items and resting balls read are here: the tile, team and movement range,
// hit points with their setter, ball holding, the ball pick-up routine and the
// ability-capability lookup. The rest of the pawn (set-up from its character
// definition, skin and animation driver, action points, aiming, the other
// routines and relays, the last-stand rule) comes with the pawn's own work.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/Core/BoardItems/MapItemBase.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class PawnHandler : public MapItemBase {
public:
    Team PawnTeam = Team::Team1;
    int MovementRange = 0;
    bool IsInvulnerable = false;
    // A pick-up or present-opening animation is playing; the board's move routine waits on it.
    bool IsAnimatingBallPickup = false;

    // Hit points, 0..MaxHP. The setter ignores changes while invulnerable, clamps,
    // raises the change and damage notices and registers a knock-out at 0.
    int HP() const { return _hp; }
    void SetHP(int value);
    int MaxHP() const { return _maxHP; }
    void SetNewHP(int newMaxHP, int newCurrentHP);

    // Every assignment raises OnBallHoldingChanged, and OnBallGained when true, changed or not.
    bool IsHoldingBall() const { return _isHoldingBall; }
    void SetIsHoldingBall(bool value);
    void HoldBall() { SetIsHoldingBall(true); }

    // One answer: the first component of the pawn's ability objects (the pawn's children)
    // that implements T; none when the pawn has no ability.
    template <typename T>
    bool TryGetAbilityComponent(T*& component) const {
        component = nullptr;
        for (const engine::Transform* child : gameObject()->transform()->children()) {
            if (T* found = child->gameObject()->GetComponentInChildren<T>(true)) {
                component = found;
                return true;
            }
        }
        return false;
    }

    // Puts the ball in hand: the holding flag, then onBallInHand, then OnBallPickedUp.
    // Without an animation driver on the skin there is nothing to wait for.
    engine::Routine PickUpBallRoutine(std::function<void()> onBallInHand);
    // Runs PickUpBallRoutine as a routine of its own and waits for it.
    engine::Routine PickupBall(std::function<void()> onBallInHand);

    // (value, discretely): discretely for resets, false for changes made in play.
    engine::Event<int, bool> OnHPChanged;
    engine::Event<int, bool> OnMaxHPChanged;
    engine::Event<int> OnDamageTaken;
    engine::Event<bool> OnBallHoldingChanged;
    engine::Event<> OnBallPickedUp;
    static inline engine::Event<PawnHandler*> OnBallGained;
    static inline engine::Event<PawnHandler*, int> OnAnyPawnDamageTaken;

private:
    bool _isHoldingBall = false;
    int _hp = 0;
    int _maxHP = 0;
};

} // namespace virel
