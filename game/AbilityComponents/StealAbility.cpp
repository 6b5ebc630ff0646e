/*
 * Takes the ball from a neighbouring opponent, both on the live board and in the computer player's
 * simulation. GetTargets and ProcessAIBoardState work on simulated pawns, while ExecuteWithTarget
 * performs the steal after RefusalFor has checked the live ones. The ball, team and distance rules
 * stand in both GetTargets and RefusalFor and must stay in step, or the computer player would plan
 * steals that the live board refuses. Init prepares two hidden effects for the steal to show, and
 * the transfer itself is left to a routine of the board.
 */
#include "game/AbilityComponents/StealAbility.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/AbilityEffects.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(StealAbility);

void StealAbility::Serialize(engine::Archive& archive) {
    archive.Field("_stealStartSFX", _stealStartSFX);
    archive.Field("_stealSFX", _stealSFX);
    archive.Field("_stealCasterVFX_template", _stealCasterVFX_template);
    archive.Field("_stealTargetVFX_template", _stealTargetVFX_template);
    BoardFieldIO::Point(archive, "_stealVFX_offset", _stealVFX_offset);
}

void StealAbility::Init(PawnHandler* pawnHandler) {
    BaseAbilityComponent::Init(pawnHandler);
    // Effects from an earlier Init go first, or they would stay behind with nothing referring to
    // them.
    DestroyEffects();
    engine::Transform* at = transform();
    _stealCasterVFX_instance =
        AbilityEffects::MakeHiddenEffect(_stealCasterVFX_template, at->position() + _stealVFX_offset, at->rotation(), at);
    // Made without the offset, which ExecuteWithTarget adds to the victim's position when it plays
    // this effect.
    _stealTargetVFX_instance =
        AbilityEffects::MakeHiddenEffect(_stealTargetVFX_template, at->position(), at->rotation(), at);
}

void StealAbility::OnDestroy() { DestroyEffects(); }

void StealAbility::DestroyEffects() {
    for (engine::GameObject* effect : {_stealCasterVFX_instance.get(), _stealTargetVFX_instance.get()}) {
        if (effect != nullptr) {
            engine::Object::Destroy(effect);
        }
    }
    // Cleared so that a later call finds nothing left to destroy.
    _stealCasterVFX_instance = nullptr;
    _stealTargetVFX_instance = nullptr;
}

std::vector<TilePos> StealAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    std::vector<TilePos> targets;
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        VirelLog::Error("StealAbility.GetTargets: no simulated pawn " + std::to_string(actingPawnIndex));
        return targets;
    }
    const AIPawnState& actor = pawns[actingPawnIndex];
    // A pawn with a ball cannot take another, and without a board the walls cannot be tested. Both
    // cases give an empty list and no error.
    if (actor.HasBall || !kestrel::Service<BoardManager>::IsValid()) {
        return targets;
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    for (const AIPawnState& other : pawns) {
        if (!other.HasBall || other.Team == actor.Team) {
            continue;
        }
        const TilePos step = other.MapPos - actor.MapPos;
        // The absolute differences must add up to 1, which leaves the four orthogonal neighbours.
        // From (2, 3) to (3, 3) the step is (1, 0) and the sum 1; to (3, 4) it is (1, 1) with sum
        // 2, so that pawn is skipped. The wall test runs last and asks the live board, not the
        // simulated state.
        if (std::abs(step.x) + std::abs(step.y) != 1 || !board->IsDirectionTraversable(actor.MapPos, step)) {
            continue;
        }
        targets.push_back(other.MapPos);
    }
    return targets;
}

// Works on a copy, so the caller's state stays as it was; an empty target tile or a bad index
// returns that copy unchanged. Team, distance and ball are not tested here, so the target should
// come from GetTargets.
AIBoardState StealAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) {
    AIBoardState result = boardState;
    int victim = -1;
    if (!result.TryGetPawnAtPosition(target, victim)) {
        return result;
    }
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(result.PawnStates().size())) {
        VirelLog::Error("StealAbility.ProcessAIBoardState: no simulated pawn " + std::to_string(actionTakerIndex));
        return result;
    }
    AIBoardState::PawnList& pawns = result.EditPawnStates();
    AIPawnState& actor = pawns[actionTakerIndex];
    // The pawn's own setter clamps at 0; the simulation does the same.
    actor.AP = std::max(0, actor.AP - AP_COST);
    actor.HasBall = true;
    pawns[victim].HasBall = false;
    return result;
}

// The order matters: the pawn and the board must exist before they are asked anything, and the
// victim must be found before its team and ball are read. The first condition that fails supplies
// the text.
std::string StealAbility::RefusalFor(TilePos target) const {
    PawnHandler* actor = Pawn();
    if (actor == nullptr) {
        return "the ability has no pawn";
    }
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return "there is no board";
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    if (actor->AP() < AP_COST) {
        return "not enough action points";
    }
    if (actor->IsHoldingBall()) {
        return "the pawn already holds a ball";
    }
    const PawnHandler* victim = board->GetPawnOnMapPos(target);
    if (victim == nullptr || victim == actor) {
        return "no other pawn stands on " + ToText(target);
    }
    if (victim->PawnTeam == actor->PawnTeam) {
        return "the pawn on " + ToText(target) + " is a team-mate";
    }
    if (!victim->IsHoldingBall()) {
        return "the pawn on " + ToText(target) + " holds no ball";
    }
    const TilePos step = target - actor->MapPos();
    if (std::abs(step.x) + std::abs(step.y) != 1 || !board->IsDirectionTraversable(actor->MapPos(), step)) {
        return ToText(target) + " is not one open step away";
    }
    return std::string();
}

engine::Routine StealAbility::ExecuteWithTarget(TilePos target) {
    const std::string refusal = RefusalFor(target);
    if (!refusal.empty()) {
        VirelLog::Error("Steal on " + ToText(target) + " refused: " + refusal);
        co_return;
    }
    // The empty refusal has just shown that the pawn, the board and the victim exist, and nothing
    // waits in between, so they are used here without further checks.
    engine::Ref<StealAbility> self(this);
    engine::Ref<PawnHandler> actor(Pawn());
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    engine::Ref<PawnHandler> victim(board->GetPawnOnMapPos(target));

    // RefusalFor has made sure of at least AP_COST points, so this cannot fall below 0: a pawn
    // with 1 point ends at 0.
    actor->SetAP(actor->AP() - AP_COST);
    AbilityEffects::Show(_stealCasterVFX_instance.get(), true);
    _stealStartSFX.Post(gameObject());

    // Handed to the board's routine to call later, when the ability or the victim may be gone, so
    // it captures references and tests them first.
    std::function<void()> onBallTook = [self, victim] {
        if (!self || !victim) {
            return;
        }
        self->_stealSFX.Post(victim->gameObject());
        AbilityEffects::PlayAt(self->_stealTargetVFX_instance.get(),
                               victim->transform()->position() + self->_stealVFX_offset);
    };
    // Run by the board, so the steal ends with the board's own life, not with the caller's.
    engine::Coroutine steal = board->StartCoroutine(board->StealBall(victim.get(), actor.get(), onBallTook));
    // A steal that already ended when it was started needs no wait.
    if (steal.IsRunning()) {
        co_await steal;
    }
    // Listeners receive plain pointers, so the event is raised only if both pawns are still there
    // after the wait.
    if (!self || !actor || !victim) {
        co_return;
    }
    AbilityEvents::NotifyBallStolen(actor.get(), victim.get());
}

} // namespace virel
