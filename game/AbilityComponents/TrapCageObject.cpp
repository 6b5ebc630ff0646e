/*
 * Shows a cage on a pawn's tile and returns it to a shared pool when done. Init readies the pool
 * from a template, Show takes an instance, and OnShown binds it to the pawn's events. The first of
 * those to report an end starts CleanUp, which plays the outro and gives the instance back. Init
 * must therefore come before Show, and since instances are reused, OnShown first resets what the
 * previous use left.
 */
#include "game/AbilityComponents/TrapCageObject.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/AbilityComponents/AbilityAimRay.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/HelperClasses/SimpleTemplatePool.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TrapCageObject);

void TrapCageObject::Serialize(engine::Archive& archive) {
    archive.Field("_playAnimationKey", _playAnimationKey);
    AbilityAimRay::NonNegative(archive, "_outroAnimationDuration", _outroAnimationDuration);
    archive.Field("_collider", _colliderPath);
}

void TrapCageObject::Awake() {
    _animator = gameObject()->GetComponent<engine::Animator>();
    if (_colliderPath.empty()) {
        _collider = gameObject()->GetComponentInChildren<engine::Collider>(true);
    } else if (engine::Transform* holder = transform()->Find(_colliderPath)) {
        _collider = holder->gameObject()->GetComponent<engine::Collider>();
    }
    // Logged only when a path was set, whether the child or its collider is missing; without a
    // path, a cage may do without a collider.
    if (!_colliderPath.empty() && !_collider) {
        VirelLog::Error("TrapCageObject on " + gameObject()->name() + " has no collider at '" + _colliderPath + "'");
    }
}

void TrapCageObject::OnDestroy() {
    Unsubscribe();
    SimpleTemplatePool<TrapCageObject>::RemoveFromPool(this);
}

void TrapCageObject::Init(TrapCageObject* cageTemplate) {
    SimpleTemplatePool<TrapCageObject>::Init(cageTemplate, kPreparedInstances);
}

bool TrapCageObject::Init(const std::string& templateName) {
    // The live copy is kept between calls and made anew when there is none or the name differs.
    // Clearing it first means a failed load leaves it empty, so the next call tries again.
    if (!_assetTemplate || _assetTemplateName != templateName) {
        _assetTemplate = nullptr;
        engine::GameObject* object =
            engine::Templates::Instantiate(templateName, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        TrapCageObject* cage = object != nullptr ? object->GetComponent<TrapCageObject>() : nullptr;
        if (cage == nullptr) {
            VirelLog::Error("The trap cage template '" + templateName + "' holds no TrapCageObject");
            if (object != nullptr) {
                engine::Object::Destroy(object);
            }
            return false;
        }
        object->SetActive(false);
        _assetTemplate = cage;
        _assetTemplateName = templateName;
    }
    Init(_assetTemplate.get());
    return true;
}

TrapCageObject* TrapCageObject::Show(PawnHandler* pawn) {
    if (pawn == nullptr || SimpleTemplatePool<TrapCageObject>::Template() == nullptr) {
        VirelLog::Error("TrapCageObject.Show needs a pawn and a prepared pool");
        return nullptr;
    }
    TrapCageObject* cage = SimpleTemplatePool<TrapCageObject>::GetInstance();
    if (cage != nullptr) {
        cage->OnShown(pawn);
    }
    return cage;
}

void TrapCageObject::OnShown(PawnHandler* pawn) {
    // Must run while _pawn still names the earlier pawn; after the assignment below, that pawn's
    // listeners could no longer be reached.
    Unsubscribe();
    _cleaningUp = false;
    _pawn = pawn;
    if (pawn == nullptr) {
        return;
    }
    // The event reports a change of lock state, not its direction, so the state is read before the
    // cage is ended.
    pawn->OnLockedStateChanged.Add(this, [this] {
        if (_pawn && !_pawn->IsLocked()) {
            BeginCleanUp();
        }
    });
    pawn->OnHPChanged.Add(this, [this](int hp, bool) {
        if (hp <= 0) {
            BeginCleanUp();
        }
    });
    if (kestrel::Service<TeamManager>::IsValid()) {
        _teams = kestrel::Service<TeamManager>::Instance();
        _teams->OnPawnSilentlyRemoved.Add(this, [this](PawnHandler* removed) {
            if (removed != nullptr && removed == _pawn.get()) {
                BeginCleanUp();
            }
        });
    }
    const TilePos tile = pawn->MapPos();
    transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
    if (engine::Animator* animator = _animator.get()) {
        animator->SetBool(_playAnimationKey, true);
    }
    if (kestrel::Service<MatchManager>::IsValid()) {
        _match = kestrel::Service<MatchManager>::Instance();
        // Sets the collider at once for the turn already running; the event below only brings
        // later turns.
        EnableColliderFor(_match->CurrentActiveTeam());
        _match->OnTeamTurnStarted.Add(this, [this](Team team, bool, bool) { EnableColliderFor(team); });
    }
}

void TrapCageObject::EnableColliderFor(Team activeTeam) {
    engine::Collider* collider = _collider.get();
    PawnHandler* pawn = _pawn.get();
    if (collider != nullptr && pawn != nullptr) {
        collider->SetEnabled(pawn->PawnTeam == activeTeam);
    }
}

// Unlocking, a knock-out and a removal can each ask for this. The flag lets one coroutine run, so
// the instance goes back to the pool once per showing.
void TrapCageObject::BeginCleanUp() {
    if (_cleaningUp) {
        return;
    }
    _cleaningUp = true;
    StartCoroutine(CleanUp());
}

engine::Routine TrapCageObject::CleanUp() {
    if (engine::Animator* animator = _animator.get()) {
        animator->SetBool(_playAnimationKey, false);
    }
    // Done before the wait, so a new turn cannot switch the collider during the outro, and while
    // _pawn is still set, as Unsubscribe needs it. CagedPawn keeps its answer until the outro, 1
    // second by default, has passed.
    Unsubscribe();
    co_await engine::WaitForSeconds{_outroAnimationDuration};
    _pawn = nullptr;
    _cleaningUp = false;
    SimpleTemplatePool<TrapCageObject>::ReturnInstance(this);
}

void TrapCageObject::Unsubscribe() {
    if (PawnHandler* pawn = _pawn.get()) {
        pawn->OnLockedStateChanged.RemoveAll(this);
        pawn->OnHPChanged.RemoveAll(this);
    }
    if (TeamManager* teams = _teams.get()) {
        teams->OnPawnSilentlyRemoved.RemoveAll(this);
    }
    if (MatchManager* match = _match.get()) {
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    // Unlike these two, _pawn is not cleared here: CleanUp does that after the outro, and OnShown
    // overwrites it.
    _teams = nullptr;
    _match = nullptr;
}

} // namespace virel
