/*
 * Hands small shields to pawns next to a shield giver and takes them back. Which pawns have one is
 * not stored here but read from the object hierarchy: Summon parents the shield to the pawn, and
 * Unsummon detaches it before its closing animation. Giving and removing work around a single
 * giver, while the recalculation compares all of Team2 with the current positions, for instance
 * after a board snapshot is applied. Start connects the board and team events, and OnDestroy
 * disconnects them.
 */
#include "game/AbilityComponents/ReceivedShieldController.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/AbilityComponents/ReceivedShield.h"
#include "game/AbilityComponents/ShieldAbility.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ReceivedShieldController);

int ReceivedShieldController::PlayAnimBoolHash() {
    static const int hash = engine::Animator::StringToHash("play");
    return hash;
}

int ReceivedShieldController::UnsummonStateId() {
    // The layer name is part of the string because DestroyWhenFinished compares this hash with
    // fullPathHash.
    static const int hash = engine::Animator::StringToHash("Base Layer.Shield_Unsummoned");
    return hash;
}

void ReceivedShieldController::Serialize(engine::Archive& archive) { archive.Field("_shieldTemplate", _shieldTemplate); }

// Returns the running controller or builds one from its template. The result is null when the
// template cannot be instantiated or holds no controller, so callers have to test it.
ReceivedShieldController* ReceivedShieldController::GetOrCreate(PawnHandler* forPawn) {
    if (IsValid()) {
        return Instance();
    }
    engine::GameObject* object = engine::Templates::Instantiate(kControllerTemplate, glm::vec3(0.0f),
                                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    if (object == nullptr) {
        return nullptr;
    }
    // It belongs to the match: unloaded with the bearer's scene.
    if (forPawn != nullptr && forPawn->gameObject()->scene() != nullptr) {
        engine::SceneManager::MoveGameObjectToScene(object, forPawn->gameObject()->scene());
    }
    // The new component is expected to have registered itself as the service during Instantiate;
    // if it has not, the object is useless and is destroyed.
    if (!IsValid()) {
        VirelLog::Error(std::string("The template ") + kControllerTemplate + " holds no ReceivedShieldController");
        engine::Object::Destroy(object);
        return nullptr;
    }
    return Instance();
}

void ReceivedShieldController::Start() {
    // Keeps a repeated Start from handling each event twice.
    Unsubscribe();
    if (kestrel::Service<BoardManager>::IsValid()) {
        BoardManager* board = kestrel::Service<BoardManager>::Instance();
        board->OnPawnMoved.Add(this, [this](PawnHandler* pawn, bool teleported) { OnPawnMoved(pawn, teleported); });
        board->OnSnapShotApplied.Add(this, [this] { RecalculateAllGivenShields(); });
        // Remembered so that Unsubscribe reaches the very manager that was subscribed to, without
        // asking the service again during teardown.
        _subscribedBoard = board;
    }
    if (kestrel::Service<TeamManager>::IsValid()) {
        TeamManager* teams = kestrel::Service<TeamManager>::Instance();
        teams->OnPawnKOComplete.Add(this, [this](PawnHandler* pawn) { OnPawnKOed(pawn); });
        _subscribedTeams = teams;
    }
}

void ReceivedShieldController::OnDestroy() {
    Unsubscribe();
    Service<ReceivedShieldController>::OnDestroy();
}

void ReceivedShieldController::Unsubscribe() {
    if (BoardManager* board = _subscribedBoard.get()) {
        board->OnPawnMoved.RemoveAll(this);
        board->OnSnapShotApplied.RemoveAll(this);
    }
    if (TeamManager* teams = _subscribedTeams.get()) {
        teams->OnPawnKOComplete.RemoveAll(this);
    }
    _subscribedBoard = nullptr;
    _subscribedTeams = nullptr;
}

// The larger of the two axis distances must be exactly 1, so diagonals count and a shared tile
// does not. From (2,3), the tile (3,4) gives max(1,1) = 1 and is adjacent, while (4,3) gives
// max(2,0) = 2 and is not.
bool ReceivedShieldController::AreAdjacent(TilePos a, TilePos b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) == 1;
}

ReceivedShield* ReceivedShieldController::ReceivedShieldOf(const PawnHandler* pawn) {
    return pawn != nullptr ? pawn->gameObject()->GetComponentInChildren<ReceivedShield>(true) : nullptr;
}

void ReceivedShieldController::GiveShieldToAdjacentPawns(PawnHandler* shieldGiver, glm::quat shieldOrientation) {
    if (shieldGiver == nullptr || !kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetTeamList(shieldGiver->PawnTeam)) {
        const AbilityTypes type = pawn->GetAbilityType();
        // The giver is in this list too, but its distance to itself is 0, so it drops out here.
        // Pawns that already have a received shield are passed over, which lets the method be
        // called repeatedly without stacking shields.
        if (pawn->IsLocked() || !AreAdjacent(pawn->MapPos(), shieldGiver->MapPos()) || ReceivedShieldOf(pawn) != nullptr ||
            type == AbilityTypes::Shield || type == AbilityTypes::MassShield) {
            continue;
        }
        Summon(pawn, shieldOrientation);
    }
}

// Neighbours are found from the current positions, so this has to run while the giver still counts
// as standing on the tile it gave from.
void ReceivedShieldController::RemoveShieldFromAdjacentPawns(PawnHandler* shieldGiver) {
    if (shieldGiver == nullptr || !kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetTeamList(shieldGiver->PawnTeam)) {
        if (!AreAdjacent(pawn->MapPos(), shieldGiver->MapPos())) {
            continue;
        }
        if (ReceivedShield* shield = ReceivedShieldOf(pawn)) {
            Unsummon(shield);
        }
    }
}

// Brings the received shields of Team2 in line with where its pawns stand now. It does nothing
// while Team2 is the active team.
void ReceivedShieldController::RecalculateAllGivenShields() {
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    if (kestrel::Service<MatchManager>::IsValid() &&
        kestrel::Service<MatchManager>::Instance()->CurrentActiveTeam() == Team::Team2) {
        return;
    }
    const std::vector<PawnHandler*> pawns = kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team2);
    for (PawnHandler* pawn : pawns) {
        // One giving neighbour is enough, so the search stops at the first; a pawn between two
        // givers keeps its shield when one of them leaves. A pawn is not adjacent to itself and so
        // cannot be its own giver.
        ShieldAbility* giver = nullptr;
        for (PawnHandler* other : pawns) {
            ShieldAbility* shield = nullptr;
            if (AreAdjacent(other->MapPos(), pawn->MapPos()) && other->TryGetAbilityComponent(shield) &&
                shield->GiveShieldToAdjacentPawns()) {
                giver = shield;
                break;
            }
        }
        // Only a mismatch leads to action. A pawn that has a shield and a giver, or neither, is
        // left alone, so an unchanged board restarts no animation.
        ReceivedShield* received = ReceivedShieldOf(pawn);
        if (received != nullptr && giver == nullptr) {
            Unsummon(received);
        } else if (received == nullptr && giver != nullptr) {
            Summon(pawn, giver->CurrentShieldDirection());
        }
    }
}

// Parenting to the team-mate makes the shield move with the pawn and lets ReceivedShieldOf find
// it. An empty template name means no shield is given, without an error.
void ReceivedShieldController::Summon(PawnHandler* teammate, glm::quat shieldOrientation) {
    if (teammate == nullptr || _shieldTemplate.empty()) {
        return;
    }
    engine::GameObject* object = engine::Templates::Instantiate(_shieldTemplate, teammate->transform()->position(),
                                                                shieldOrientation, teammate->transform());
    if (object == nullptr) {
        return;
    }
    // The component has to sit on the template's root object, as children are not searched here.
    ReceivedShield* shield = object->GetComponent<ReceivedShield>();
    if (shield == nullptr) {
        VirelLog::Error("The received-shield template " + _shieldTemplate + " has no ReceivedShield");
        engine::Object::Destroy(object);
        return;
    }
    if (engine::Animator* animator = shield->animator()) {
        animator->SetBool(PlayAnimBoolHash(), true);
    }
    if (engine::ParticleSystem* particles = shield->particles()) {
        particles->Play();
    }
}

// Once detached, the shield is no longer found by ReceivedShieldOf, so the pawn can receive a new
// one while the old one is still playing out.
void ReceivedShieldController::Unsummon(ReceivedShield* shield) {
    if (shield == nullptr) {
        return;
    }
    // It stays where it stood while it plays out, no longer counted as the pawn's.
    shield->transform()->SetParent(nullptr, true);
    if (engine::Animator* animator = shield->animator()) {
        animator->SetBool(PlayAnimBoolHash(), false);
    }
    if (engine::ParticleSystem* particles = shield->particles()) {
        particles->Play();
    }
    // The coroutine runs on this controller and holds a Ref, because the shield may be destroyed
    // by something else between two frames.
    StartCoroutine(DestroyWhenFinished(engine::Ref<ReceivedShield>(shield)));
}

// Checks once per frame whether the animator has reached the unsummoned state, then destroys the
// object. If the shield disappears earlier, the loop condition fails and the routine simply ends.
engine::Routine ReceivedShieldController::DestroyWhenFinished(engine::Ref<ReceivedShield> shield) {
    while (shield) {
        engine::Animator* animator = shield->animator();
        // Without a controller holding that state the animation never ends: the shield goes at once.
        const bool canFinish = animator != nullptr && animator->hasController() &&
                               animator->HasState(0, UnsummonStateId());
        if (!canFinish || animator->GetCurrentAnimatorStateInfo(0).fullPathHash == UnsummonStateId()) {
            engine::Object::Destroy(shield->gameObject());
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

} // namespace virel
