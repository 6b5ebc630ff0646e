#pragma once
// Ability components implementing the throw, hit, catch and melee hooks, put
// on a pawn's ability composition the way an ability template carries them.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IBallHitReceivedHandler.h"
#include "game/Core/Abilities/IBallPassSecondaryEffect.h"
#include "game/Core/Abilities/IBallShotSecondaryEffect.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Abilities/IDeflectMeleeHit.h"
#include "game/Core/Abilities/IDodgeMeleeHit.h"
#include "game/Core/Abilities/IHitAppliedCallback.h"
#include "game/Core/Abilities/IMeleeAttack.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "tests/support/AbilitySupport.h"

namespace vtest {

// The order in which hooks were told, shared by the stubs of one test.
using HookLog = std::vector<std::string>;

// Ignores the damage passed in and answers by hit order alone: 2 for the first hit and 1 for later
// ones unless a test changes the fields.
class StubShotDamage : public virel::BaseAbilityComponent, public virel::IShotDamageOverride {
public:
    int first = 2;
    int later = 1;
    int GetShotDamage(int, bool isFirstHit) override { return isFirstHit ? first : later; }
};

// Getting and peeking return the same number and nothing is used up, so the charge stays the same
// however often it is asked for.
class StubChargedBall : public virel::BaseAbilityComponent, public virel::IChargedBall {
public:
    int extra = 1;
    int GetExtraDamage() override { return extra; }
    int PeekExtraDamage() const override { return extra; }
};

// One component takes three hooks and writes them to one log, so the order of the entries shows
// the order of the calls.
class StubHitHooks : public virel::BaseAbilityComponent,
                     public virel::IHitAppliedCallback,
                     public virel::IBallShotSecondaryEffect,
                     public virel::IBallPassSecondaryEffect {
public:
    HookLog* log = nullptr;
    void OnHitApplied(bool isFirstHit, virel::PawnHandler*) override {
        // The entry reads "applied first" or "applied later", which lets a test tell the hits
        // apart by text.
        log->push_back(std::string("applied ") + (isFirstHit ? "first" : "later"));
    }
    void ApplyBallShotSecondaryEffect(virel::PawnHandler*, virel::PawnHandler*, glm::vec3, bool) override {
        log->push_back("secondary");
    }
    void ApplyBallPassSecondaryEffect(virel::PawnHandler*) override { log->push_back("pass"); }
};

class StubHitReceiver : public virel::BaseAbilityComponent, public virel::IBallHitReceivedHandler {
public:
    // Point it at the same log as a StubHitHooks to see how receiving a hit is ordered against
    // applying it.
    HookLog* log = nullptr;
    void OnBallHitReceived(virel::PawnHandler*) override { log->push_back("received"); }
};

// Being able to deflect and succeeding at it are set separately, so a test can cover a refused
// attempt as well as a failed one.
class StubBallDeflect : public virel::BaseAbilityComponent, public virel::IDeflectBallHit {
public:
    bool can = true;
    bool succeed = true;
    int tries = 0;
    engine::Event<>& OnDeflected() override { return _deflected; }
    bool CanDeflect() override { return can; }
    bool TryDeflect() override {
        // Counts failed attempts too. Asking CanDeflect is not counted.
        ++tries;
        return succeed;
    }

private:
    // TryDeflect does not raise this event; the stub just offers it for listeners.
    engine::Event<> _deflected;
};

// Offers a deflection whenever asked; `succeed` alone decides the outcome.
class StubMeleeDeflect : public virel::BaseAbilityComponent, public virel::IDeflectMeleeHit {
public:
    bool succeed = true;
    engine::Event<>& OnDeflected() override { return _deflected; }
    bool CanDeflect() override { return true; }
    bool TryDeflect() override { return succeed; }

private:
    engine::Event<> _deflected;
};

// The dodge counterpart: CanDodge is fixed at true and `succeed` settles the attempt, without
// raising the event.
class StubMeleeDodge : public virel::BaseAbilityComponent, public virel::IDodgeMeleeHit {
public:
    bool succeed = true;
    engine::Event<>& OnDodged() override { return _dodged; }
    bool CanDodge() override { return true; }
    bool TryDodge() override { return succeed; }

private:
    engine::Event<> _dodged;
};

class StubMeleeAttack : public virel::BaseAbilityComponent, public virel::IMeleeAttack {
public:
    bool allow = true;
    int damage = 1;
    int landed = 0;
    bool TryDoMeleeAttack(virel::PawnHandler*, int& potentialDamage) override {
        // Written even when the attack is refused, so the caller has to go by the return value.
        potentialDamage = damage;
        return allow;
    }
    // Counts reported hits, so an allowed attack that never lands leaves it at 0.
    void OnAttackHit(virel::PawnHandler*) override { ++landed; }
};

class StubThrowCost : public virel::BaseAbilityComponent, public virel::IThrowAPOverride {
public:
    // Returned as it is, whatever the thrower or the throw.
    int cost = 2;
    int GetThrowAPOverride() override { return cost; }
};

class StubCannotHold : public virel::BaseAbilityComponent, public virel::ICannotHoldBall {
public:
    bool DisplaceBall() const override { return false; }
};

} // namespace vtest
