#include "game/Animations/PawnAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Animations/PawnRotation.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnAnimator);

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

engine::GameObject* ChildAt(engine::Transform* root, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = root->Find(path);
    return found != nullptr ? found->gameObject() : nullptr;
}

} // namespace

void PawnAnimator::Serialize(engine::Archive& archive) {
    archive.Field("_pawnRotation", _pawnRotationPath);
    archive.Field("_ballModel", _ballModelPath);
    archive.Field("_animationKeys", _animationKeysName);
    archive.Field("_deathDuration", _deathDuration);
}

void PawnAnimator::Awake() {
    _animator = gameObject()->GetComponent<engine::Animator>();
    _pawnHandler = gameObject()->GetComponentInParent<PawnHandler>(true);
    if (_pawnRotationPath.empty()) {
        _pawnRotation = gameObject()->GetComponent<PawnRotation>();
    } else if (engine::GameObject* holder = ChildAt(transform(), _pawnRotationPath)) {
        _pawnRotation = holder->GetComponent<PawnRotation>();
    }
    if (!_pawnRotationPath.empty() && !_pawnRotation) {
        VirelLog::Error("PawnAnimator on '" + gameObject()->name() + "': no PawnRotation at '" + _pawnRotationPath + "'");
    }
    _ballModel = ChildAt(transform(), _ballModelPath);
    if (!_ballModelPath.empty() && !_ballModel) {
        VirelLog::Error("PawnAnimator on '" + gameObject()->name() + "': no ball model at '" + _ballModelPath + "'");
    }

    _keys = AnimationKeywords::Load(_animationKeysName);
    using engine::Animator;
    _holdingBallBool = Animator::StringToHash(_keys.HoldingBallBool);
    _movingBool = Animator::StringToHash(_keys.MovingBool);
    _throwTrigger = Animator::StringToHash(_keys.ThrowTrigger);
    _aimBool = Animator::StringToHash(_keys.Aimbool);
    _damageTakenTrigger = Animator::StringToHash(_keys.DamageTakenTrigger);
    _diedTrigger = Animator::StringToHash(_keys.DiedTrigger);
    _catchBallTrigger = Animator::StringToHash(_keys.CatchBallTrigger);
    _pickUpBallTrigger = Animator::StringToHash(_keys.PickUpBallTrigger);
    _aiTurnBool = Animator::StringToHash(_keys.AITurn);
    _tractorBeamStartedTrigger = Animator::StringToHash(_keys.TractorBeamStarted);
    _tractorBeamEndTrigger = Animator::StringToHash(_keys.TractorBeamEnd);
    _meleeAttackTrigger = Animator::StringToHash(_keys.MeleeAttack);
    _summonShieldTrigger = Animator::StringToHash(_keys.SummonShield);
    _talkingTrigger = Animator::StringToHash(_keys.TalkingTrigger);
    _preTeleportTrigger = Animator::StringToHash(_keys.PreTeleportTrigger);
    _teleportedTrigger = Animator::StringToHash(_keys.TeleportedTrigger);
    _deflectedBallTrigger = Animator::StringToHash(_keys.DeflectedBallTrigger);
    _readyToDeflectBool = Animator::StringToHash(_keys.ReadyToDeflectBool);
    _aimRopeBool = Animator::StringToHash(_keys.AimRopeBool);
    _throwRopeTrigger = Animator::StringToHash(_keys.ThrowRopeTrigger);
    _abilityActivatedTrigger = Animator::StringToHash(_keys.AbilityActivatedTrigger);
    _summonTrigger = Animator::StringToHash(_keys.SummonTrigger);
    _readyToDashBool = Animator::StringToHash(_keys.ReadyToDashBool);
    _isDashingBool = Animator::StringToHash(_keys.IsDashingBool);
    _readyToCounterBool = Animator::StringToHash(_keys.ReadyToCounterBool);
    _counterTrigger = Animator::StringToHash(_keys.CounterTrigger);
    _isAimingSwitcharooBool = Animator::StringToHash(_keys.IsAimingSwitcharooBool);
    _switcharooTrigger = Animator::StringToHash(_keys.SwitcharooTrigger);
    _ballStolenTrigger = Animator::StringToHash(_keys.BallStolenTrigger);
    _underhandThrowTrigger = Animator::StringToHash(_keys.UnderhandThrowTrigger);
    _abilityStateActiveBool = Animator::StringToHash(_keys.AbilityStateActiveBool);
    _plantSeedTrigger = Animator::StringToHash(_keys.PlantSeedTrigger);

    ShowBallModel(false);
    if (PawnHandler* pawn = _pawnHandler.get()) {
        pawn->DeathDuration = _deathDuration;
    }
    Subscribe();
}

void PawnAnimator::OnDestroy() { Unsubscribe(); }

bool PawnAnimator::HasAnimationController() const {
    const engine::Animator* animator = _animator.get();
    return animator != nullptr && animator->hasController();
}

// ---- Parameters and facing ---------------------------------------------------------------------

void PawnAnimator::SetBool(int hash, bool value) {
    if (engine::Animator* animator = _animator.get()) {
        animator->SetBool(hash, value);
    }
}

void PawnAnimator::SetTrigger(int hash) {
    if (engine::Animator* animator = _animator.get()) {
        animator->SetTrigger(hash);
    }
}

void PawnAnimator::TurnAway() {
    if (PawnRotation* rotation = _pawnRotation.get()) {
        rotation->DisableRotateToCamera();
    }
}

void PawnAnimator::TurnBack() {
    if (PawnRotation* rotation = _pawnRotation.get()) {
        rotation->RestoreRotateToCamera();
    }
}

void PawnAnimator::FaceDirection(const glm::vec3& forward) {
    if (PawnRotation* rotation = _pawnRotation.get()) {
        rotation->SetRotation(forward, 0.0f);
    }
}

void PawnAnimator::FaceTile(TilePos tile) {
    const PawnHandler* pawn = _pawnHandler.get();
    if (pawn == nullptr) {
        return;
    }
    const TilePos from = pawn->MapPos();
    FaceDirection(glm::vec3(static_cast<float>(tile.x - from.x), 0.0f, static_cast<float>(tile.y - from.y)));
}

void PawnAnimator::FaceAim(float angle) {
    transform()->SetLocalRotation(engine::EulerToQuat(glm::vec3(0.0f, -(angle * kRadiansToDegrees), 0.0f)));
}

void PawnAnimator::ShowBallModel(bool shown) {
    if (engine::GameObject* ball = _ballModel.get()) {
        ball->SetActive(shown);
    }
}

bool PawnAnimator::IsOwn(const PawnHandler* pawn) const { return pawn != nullptr && pawn == _pawnHandler.get(); }

// ---- Subscriptions -----------------------------------------------------------------------------

void PawnAnimator::Subscribe() {
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    const void* key = this;
    if (PawnHandler* pawn = _pawnHandler.get()) {
        pawn->OnBallHoldingChanged.Add(key, [this](bool held) {
            if (Controlled()) {
                SetBool(_holdingBallBool, held);
            }
            ShowBallModel(held);
        });
        pawn->OnMovementChanged.Add(key, [this](bool moving) {
            moving ? TurnAway() : TurnBack();
            if (Controlled()) {
                SetBool(_movingBool, moving);
            }
        });
        pawn->OnAimingChanged.Add(key, [this](bool aiming) {
            if (Controlled()) {
                SetBool(_aimBool, aiming);
            }
            aiming ? TurnAway() : TurnBack();
        });
        pawn->OnAimDirectionChanged.Add(key, [this](const ThrowAimData& aim) { FaceAim(aim.Angle); });
        pawn->OnAbilityAimingChanged.Add(key, [this](bool aiming) { aiming ? TurnAway() : TurnBack(); });
        pawn->OnAbilityAimDirectionChanged.Add(key, [this](glm::vec3 direction, float) {
            FaceDirection(glm::vec3(-direction.z, direction.y, direction.x));
        });
        pawn->OnDamageTaken.Add(key, [this](int) {
            if (!Controlled()) {
                return;
            }
            SetTrigger(_damageTakenTrigger);
            const PawnHandler* owner = _pawnHandler.get();
            if (owner != nullptr && owner->HP() <= 0) {
                SetTrigger(_diedTrigger);
            }
        });
        pawn->OnBallCatch.Add(key, [this](PawnHandler*) {
            if (Controlled()) {
                SetTrigger(_catchBallTrigger);
            }
        });
        pawn->OnChangeRotation.Add(key, [this](glm::vec3 forward, float lean) {
            if (PawnRotation* rotation = _pawnRotation.get()) {
                rotation->SetRotation(forward, lean);
            }
        });
        pawn->AbilityAimRopeStateChanged.Add(key, [this](bool state) {
            if (Controlled()) {
                SetBool(_aimRopeBool, state);
            }
        });
        pawn->OnAbilityThrowRope.Add(key, [this] {
            if (Controlled()) {
                TurnAway();
                SetTrigger(_throwRopeTrigger);
            }
        });
        pawn->OnAbilityThrowRopeEnded.Add(key, [this] {
            if (Controlled()) {
                TurnBack();
            }
        });
        pawn->OnAbilityToggled.Add(key, [this](bool on) {
            if (on && Controlled()) {
                SetTrigger(_abilityActivatedTrigger);
            }
        });
        pawn->OnAbilitySummon.Add(key, [this] {
            if (Controlled()) {
                SetTrigger(_summonTrigger);
            }
        });
        pawn->OnAbilityStateChanged.Add(key, [this](bool active) {
            if (Controlled()) {
                SetBool(_abilityStateActiveBool, active);
            }
        });
    }

    // Ability hub: only this animator's pawn, and only with a controller.
    auto own = [this](const PawnHandler* pawn) { return IsOwn(pawn) && Controlled(); };
    AbilityEvents::TractorBeamStarted.Add(key, [this, own](PawnHandler* pawn, TilePos tile) {
        if (own(pawn)) {
            SetTrigger(_tractorBeamStartedTrigger);
            TurnAway();
            FaceTile(tile);
        }
    });
    AbilityEvents::TractorBeamEnded.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            SetTrigger(_tractorBeamEndTrigger);
            TurnBack();
        }
    });
    AbilityEvents::ShieldSummoned.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            SetTrigger(_summonShieldTrigger);
        }
    });
    AbilityEvents::PreTeleport.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            SetTrigger(_preTeleportTrigger);
        }
    });
    AbilityEvents::Teleported.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            SetTrigger(_teleportedTrigger);
        }
    });
    AbilityEvents::BallDeflected.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            SetTrigger(_deflectedBallTrigger);
        }
    });
    AbilityEvents::BallDeflectStatusUpdated.Add(key, [this, own](PawnHandler* pawn, bool available) {
        if (own(pawn)) {
            SetBool(_readyToDeflectBool, available);
        }
    });
    AbilityEvents::RookDashReady.Add(key, [this, own](PawnHandler* pawn, bool ready) {
        if (own(pawn)) {
            SetBool(_readyToDashBool, ready);
        }
    });
    AbilityEvents::RookDashing.Add(key, [this, own](PawnHandler* pawn, bool dashing, TilePos direction) {
        if (!own(pawn)) {
            return;
        }
        SetBool(_isDashingBool, dashing);
        if (dashing) {
            TurnAway();
            FaceDirection(glm::vec3(static_cast<float>(direction.x), 0.0f, static_cast<float>(direction.y)));
        } else {
            StartCoroutine(DashFinishRoutine());
        }
    });
    AbilityEvents::CounterStarted.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            SetTrigger(_counterTrigger);
        }
    });
    AbilityEvents::ReadyToCounterChanged.Add(key, [this, own](PawnHandler* pawn, bool ready) {
        if (own(pawn)) {
            SetBool(_readyToCounterBool, ready);
        }
    });
    AbilityEvents::SwitcharooAimStateChanged.Add(key, [this, own](PawnHandler* pawn, bool aiming) {
        if (own(pawn)) {
            SetBool(_isAimingSwitcharooBool, aiming);
        }
    });
    AbilityEvents::SwitcharooFired.Add(key, [this, own](PawnHandler* pawn, PawnHandler*) {
        if (own(pawn)) {
            SetTrigger(_switcharooTrigger);
        }
    });
    AbilityEvents::AlterEgoStarted.Add(key, [this, own](PawnHandler* pawn, TilePos tile) {
        if (own(pawn)) {
            TurnAway();
            FaceTile(tile);
        }
    });
    AbilityEvents::AlterEgoEnded.Add(key, [this, own](PawnHandler* pawn) {
        if (own(pawn)) {
            TurnBack();
        }
    });

    if (kestrel::Service<MatchManager>::IsValid()) {
        MatchManager* match = kestrel::Service<MatchManager>::Instance();
        _matchManager = match;
        _turnStartedListener =
            match->OnTeamTurnStarted.Add(key, [this](Team team, bool, bool) { SetBool(_aiTurnBool, team == Team::Team2); });
    }
}

void PawnAnimator::Unsubscribe() {
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    const void* key = this;
    if (PawnHandler* pawn = _pawnHandler.get()) {
        pawn->OnBallHoldingChanged.RemoveAll(key);
        pawn->OnMovementChanged.RemoveAll(key);
        pawn->OnAimingChanged.RemoveAll(key);
        pawn->OnAimDirectionChanged.RemoveAll(key);
        pawn->OnAbilityAimingChanged.RemoveAll(key);
        pawn->OnAbilityAimDirectionChanged.RemoveAll(key);
        pawn->OnDamageTaken.RemoveAll(key);
        pawn->OnBallCatch.RemoveAll(key);
        pawn->OnChangeRotation.RemoveAll(key);
        pawn->AbilityAimRopeStateChanged.RemoveAll(key);
        pawn->OnAbilityThrowRope.RemoveAll(key);
        pawn->OnAbilityThrowRopeEnded.RemoveAll(key);
        pawn->OnAbilityToggled.RemoveAll(key);
        pawn->OnAbilitySummon.RemoveAll(key);
        pawn->OnAbilityStateChanged.RemoveAll(key);
    }
    AbilityEvents::TractorBeamStarted.RemoveAll(key);
    AbilityEvents::TractorBeamEnded.RemoveAll(key);
    AbilityEvents::ShieldSummoned.RemoveAll(key);
    AbilityEvents::PreTeleport.RemoveAll(key);
    AbilityEvents::Teleported.RemoveAll(key);
    AbilityEvents::BallDeflected.RemoveAll(key);
    AbilityEvents::BallDeflectStatusUpdated.RemoveAll(key);
    AbilityEvents::RookDashReady.RemoveAll(key);
    AbilityEvents::RookDashing.RemoveAll(key);
    AbilityEvents::CounterStarted.RemoveAll(key);
    AbilityEvents::ReadyToCounterChanged.RemoveAll(key);
    AbilityEvents::SwitcharooAimStateChanged.RemoveAll(key);
    AbilityEvents::SwitcharooFired.RemoveAll(key);
    AbilityEvents::AlterEgoStarted.RemoveAll(key);
    AbilityEvents::AlterEgoEnded.RemoveAll(key);
    if (kestrel::Service<MatchManager>::IsValid()) {
        if (MatchManager* match = _matchManager.get()) {
            match->OnTeamTurnStarted.Remove(_turnStartedListener);
        }
    }
    _matchManager.reset();
}

// ---- Blocking routines -------------------------------------------------------------------------

engine::Routine PawnAnimator::WaitForEvent(bool* flag, const char* eventName) {
    // The routine runs on the pawn; the skin may go while it waits.
    const engine::Ref<PawnAnimator> self(this);
    float waited = 0.0f;
    while (self && *flag) {
        if (waited >= kMaxBlockingWait) {
            *flag = false;
            VirelLog::Error("PawnAnimator on '" + gameObject()->name() + "': animation event " + eventName +
                            " did not come within " + std::to_string(kMaxBlockingWait) +
                            " s (missing state, clip without the event, or the skin disabled); going on without it");
            co_return;
        }
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
}

engine::Routine PawnAnimator::ThrowFinishRoutine() {
    _waitingForThrowFinishEvent = true;
    co_await WaitForEvent(&_waitingForThrowFinishEvent, "ThrowFinishedEvent");
    TurnBack();
}

engine::Routine PawnAnimator::DashFinishRoutine() {
    _waitingForDashCompleteEvent = true;
    co_await WaitForEvent(&_waitingForDashCompleteEvent, "DashCompleteEvent");
    TurnBack();
}

engine::Routine PawnAnimator::ThrowBallAnimation(ThrowAimData aim) {
    if (!HasAnimationController()) {
        co_return;
    }
    const engine::Ref<PawnAnimator> self(this);
    TurnAway();
    FaceAim(aim.Angle);
    _waitingForThrowEvent = true;
    SetTrigger(_throwTrigger);
    StartCoroutine(ThrowFinishRoutine());
    co_await WaitForEvent(&_waitingForThrowEvent, "ThrowFireBallEvent");
}

engine::Routine PawnAnimator::PickUpBallAnimation() {
    if (!HasAnimationController()) {
        co_return;
    }
    SetTrigger(_pickUpBallTrigger);
    _waitingForPickUpEvent = true;
    co_await WaitForEvent(&_waitingForPickUpEvent, "PickUpEvent");
}

engine::Routine PawnAnimator::StealBallAnimation(glm::vec2 direction, std::function<void()> onTakeBall) {
    if (!HasAnimationController()) {
        if (onTakeBall) {
            onTakeBall();
        }
        co_return;
    }
    const engine::Ref<PawnAnimator> self(this);
    TurnAway();
    FaceDirection(glm::vec3(direction.x, 0.0f, direction.y));
    SetTrigger(_ballStolenTrigger);
    _waitingForBallStealEvent = true;
    _waitingForBallStealCompleteEvent = true;
    co_await WaitForEvent(&_waitingForBallStealEvent, "StealEvent");
    if (onTakeBall) {
        onTakeBall();
    }
    if (!self) {
        co_return;
    }
    co_await WaitForEvent(&_waitingForBallStealCompleteEvent, "StealCompleteEvent");
    if (self) {
        TurnBack();
    }
}

engine::Routine PawnAnimator::MeleeAttackAnimation(std::function<void()> onHit) {
    if (!HasAnimationController()) {
        if (onHit) {
            onHit();
        }
        co_return;
    }
    const engine::Ref<PawnAnimator> self(this);
    SetTrigger(_meleeAttackTrigger);
    _waitingForMeleeHitEvent = true;
    _waitingForMeleeCompleteEvent = true;
    co_await WaitForEvent(&_waitingForMeleeHitEvent, "MeleeHitEvent");
    if (onHit) {
        onHit();
    }
    if (!self) {
        co_return;
    }
    co_await WaitForEvent(&_waitingForMeleeCompleteEvent, "MeleeCompleteEvent");
}

engine::Routine PawnAnimator::UnderhandThrow() {
    if (!HasAnimationController()) {
        co_return;
    }
    SetTrigger(_underhandThrowTrigger);
    _waitingForUnderhandThrowEvent = true;
    co_await WaitForEvent(&_waitingForUnderhandThrowEvent, "UnderhandThrowEvent");
}

engine::Routine PawnAnimator::PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate) {
    if (!HasAnimationController()) {
        co_return;
    }
    const engine::Ref<PawnAnimator> self(this);
    const engine::Ref<engine::GameObject> seed(seedVFX);
    SetTrigger(_plantSeedTrigger);
    _waitingForSeedOutEvent = true;
    _waitingForPlantSeedEvent = true;
    co_await WaitForEvent(&_waitingForSeedOutEvent, "SeedOutEvent");
    if (seed) {
        seed->SetActive(true);
    }
    if (self) {
        co_await WaitForEvent(&_waitingForPlantSeedEvent, "PlantSeedEvent");
    }
    if (!seed) {
        co_return;
    }
    if (!plantingVFXTemplate.empty()) {
        if (engine::GameObject* planting = engine::Templates::Instantiate(
                plantingVFXTemplate, seed->transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
            engine::Object::Destroy(planting, 2.0f);
        }
    }
    seed->SetActive(false);
}

// ---- Animation events and state behaviours -----------------------------------------------------

bool PawnAnimator::OnAnimationEvent(const engine::AnimationEvent& event) {
    using Handler = void (PawnAnimator::*)();
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"ThrowFireBallEvent", &PawnAnimator::ThrowFireBallEvent},
        {"ThrowFinishedEvent", &PawnAnimator::ThrowFinishedEvent},
        {"PickUpEvent", &PawnAnimator::PickUpEvent},
        {"StealEvent", &PawnAnimator::StealEvent},
        {"StealCompleteEvent", &PawnAnimator::StealCompleteEvent},
        {"UnderhandThrowEvent", &PawnAnimator::UnderhandThrowEvent},
        {"DashCompleteEvent", &PawnAnimator::DashCompleteEvent},
        {"MeleeHitEvent", &PawnAnimator::MeleeHitEvent},
        {"MeleeCompleteEvent", &PawnAnimator::MeleeCompleteEvent},
        {"PlantSeedEvent", &PawnAnimator::PlantSeedEvent},
        {"SeedOutEvent", &PawnAnimator::SeedOutEvent},
    };
    for (const auto& [name, handler] : kHandlers) {
        if (event.functionName == name) {
            (this->*handler)();
            return true;
        }
    }
    return false;
}

void PawnAnimator::OnIdleStateEntered() {
    _waitingForThrowEvent = false;
    _waitingForPickUpEvent = false;
    _waitingForBallStealEvent = false;
    _waitingForBallStealCompleteEvent = false;
    _waitingForUnderhandThrowEvent = false;
    _waitingForDashCompleteEvent = false;
    _waitingForMeleeHitEvent = false;
    _waitingForMeleeCompleteEvent = false;
    _waitingForThrowFinishEvent = false;
}

void PawnAnimator::OnMeleeStateExited() {
    _waitingForMeleeHitEvent = false;
    _waitingForMeleeCompleteEvent = false;
}

} // namespace virel
