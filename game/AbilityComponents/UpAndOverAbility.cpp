#include "game/AbilityComponents/UpAndOverAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/ThrowAimData.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UpAndOverAbility);

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

// A lob cut short while the ball is carried by hand (the ability gone with its pawn)
// drops the ball as a resting ball where it is, so the match does not lose it.
struct CarriedBallRelease {
    engine::Ref<DynamicBallHandler> ball;
    bool carried = false;
    ~CarriedBallRelease() {
        DynamicBallHandler* live = ball.get();
        BoardManager* board = Board();
        if (!carried || live == nullptr || board == nullptr || board->IsDestroyPending() ||
            board->gameObject()->IsDestroyPending() || live->IsDestroyPending()) {
            return;
        }
        live->CompleteKinematicMovement();
        board->TransformDynamicBallToStaticOne();
    }
};

} // namespace

void UpAndOverAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_riseAnimationCurve", _riseAnimationCurve);
    archive.Field("_fallAnimationCurve", _fallAnimationCurve);
    archive.Field("_ballGoUpSFX", _ballGoUpSFX);
    archive.Field("_ballComeDownSFX", _ballComeDownSFX);
    archive.Field("_bounceForce", _bounceForce);
    archive.Field("_waitAfterUsed", _waitAfterUsed);
}

bool UpAndOverAbility::CanToggleOn() {
    PawnHandler* pawn = Pawn();
    return pawn != nullptr && pawn->AP() >= APCost() && pawn->IsHoldingBall();
}

std::optional<std::string> UpAndOverAbility::GetHintString() {
    PawnHandler* pawn = Pawn();
    if (pawn != nullptr && !pawn->IsHoldingBall()) {
        return AbilitiesTableText(NO_BALL_HINT);
    }
    return ToggleableAbilityComponent::GetHintString();
}

std::vector<TilePos> UpAndOverAbility::GetTargets() const {
    std::vector<TilePos> targets;
    const PawnHandler* user = Pawn();
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return targets;
    }
    for (const PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetAllActivePawns()) {
        if (pawn->PawnTeam == Team::Team2 ||
            (pawn->PawnTeam == Team::Team1 && !pawn->IsHoldingBall() && pawn != user)) {
            targets.push_back(pawn->MapPos());
        }
    }
    return targets;
}

void UpAndOverAbility::OnToggleChanged() {
    PawnHandler* user = Pawn();
    BoardManager* board = Board();
    if (!IsToggledOn() || user == nullptr || user->PawnTeam != Team::Team1 || board == nullptr) {
        return;
    }
    board->ClearAllTileHighlights();
    engine::Ref<UpAndOverAbility> self(this);
    board->HighlightAbilityTiles(GetTargets(), [self](TilePos tile) {
        if (self) {
            self->OnAbilitySelected(tile);
        }
    });
}

void UpAndOverAbility::OnAbilitySelected(TilePos tile) {
    // A highlight left over from an earlier toggle must not launch anything.
    if (!IsToggledOn()) {
        return;
    }
    ToggleOffSilently();
    BoardManager* board = Board();
    PawnHandler* target = board != nullptr ? board->GetPawnOnMapPos(tile) : nullptr;
    AbilityEvents::NotifyUpAndOver(Pawn(), target);
    ExecuteWithTarget(tile);
}

void UpAndOverAbility::ExecuteWithTarget(TilePos target) {
    PawnHandler* user = Pawn();
    BoardManager* board = Board();
    PawnHandler* targetPawn = board != nullptr ? board->GetPawnOnMapPos(target) : nullptr;
    std::string refusal;
    if (user == nullptr || board == nullptr) {
        refusal = "no pawn or no board";
    } else if (targetPawn == nullptr || targetPawn == user) {
        refusal = "no other pawn stands there";
    } else if (!user->IsHoldingBall()) {
        refusal = "the pawn holds no ball";
    } else if (user->AP() < APCost()) {
        refusal = "not enough action points";
    }
    if (!refusal.empty()) {
        VirelLog::Error("Up and over onto " + ToText(target) + " refused: " + refusal);
        return;
    }
    _targetPawn = targetPawn;
    user->SetAP(user->AP() - APCost());
    engine::Ref<UpAndOverAbility> self(this);
    board->RunCustomMoveDynamicBallRoutine(
        user, [self](DynamicBallHandler* ball) { return Flight(self, engine::Ref<DynamicBallHandler>(ball)); },
        nullptr);
}

engine::Routine UpAndOverAbility::ThrowBallTween(DynamicBallHandler* ball) {
    return Flight(engine::Ref<UpAndOverAbility>(this), engine::Ref<DynamicBallHandler>(ball));
}

// The board runs the flight; after every wait the ability, its pawn or the ball
// may be gone (pawn removed, match scene unloaded), and the flight stops there.
engine::Routine UpAndOverAbility::Flight(engine::Ref<UpAndOverAbility> self, engine::Ref<DynamicBallHandler> ball) {
    if (!self || !ball) {
        VirelLog::Error("Up and over: no ball to lob");
        co_return;
    }
    engine::Ref<PawnHandler> user(self->Pawn());
    engine::Ref<PawnHandler> target(self->_targetPawn.get());
    if (!user || !target) {
        co_return;
    }

    engine::Coroutine throwAnimation = user->StartCoroutine(user->UnderhandThrow());
    if (throwAnimation.IsRunning()) {
        co_await throwAnimation;
    }
    if (!self || !ball || !user) {
        co_return;
    }
    if (user->IsHoldingBall()) {
        // The animation was cut short before the release: the ball still leaves the hand.
        user->SetIsHoldingBall(false);
    }

    self->_ballGoUpSFX.Post(ball->gameObject());
    const CharacterBallHandler* holder = user->GetCharacterBallHandler();
    const glm::vec3 handPosition = holder != nullptr ? holder->transform()->position()
                                                     : user->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f);
    ball->transform()->SetPosition(handPosition);
    ball->StartKinematicMovement();
    CarriedBallRelease release{ball, true};
    if (BoardManager* board = Board()) {
        board->SetSelectedCharacter(nullptr);
        board->RunCheckIfPawnCanPickUpBall(user.get(), false);
    }
    const glm::vec3 start = ball->transform()->position();

    const float riseDuration = self->_riseAnimationCurve.lastKeyTime();
    float t = 0.0f;
    while (t < riseDuration) {
        t += engine::Time::deltaTime();
        ball->transform()->SetPosition(start + glm::vec3(0.0f, self->_riseAnimationCurve.Evaluate(t), 0.0f));
        co_await engine::NextFrame{};
        if (!self || !ball) {
            co_return;
        }
    }

    self->_ballComeDownSFX.Post(ball->gameObject());
    // The ball follows the target even when it moves; a target gone meanwhile keeps its last place.
    glm::vec3 landing = target ? target->transform()->position() : start;
    const float fallDuration = self->_fallAnimationCurve.lastKeyTime();
    t = 0.0f;
    while (t < fallDuration) {
        t += engine::Time::deltaTime();
        if (target) {
            landing = target->transform()->position();
        }
        ball->transform()->SetPosition(landing + glm::vec3(0.0f, self->_fallAnimationCurve.Evaluate(t), 0.0f));
        co_await engine::NextFrame{};
        if (!self || !ball) {
            co_return;
        }
    }

    release.carried = false;
    ball->CompleteKinematicMovement();
    PawnHandler* hitPawn = target && target->gameObject()->activeInHierarchy() ? target.get() : nullptr;
    if (hitPawn != nullptr && hitPawn->PawnTeam == Team::Team2) {
        const int degrees = engine::Random::Range(-180, 180);
        ball->StartThrow_ManagedAbility(
            ThrowAimData(user.get(), static_cast<float>(degrees) * kDegreesToRadians, self->_bounceForce, hitPawn),
            ball->transform()->position());
    } else {
        ball->StartThrow_ManagedAbility(ThrowAimData(user.get(), 0.0f, 0.0f, nullptr), ball->transform()->position());
    }

    float inTheAir = 0.0f;
    while (ball && ball->BallIsInTheAir()) {
        const bool offTheBoard = ball->transform()->position().y < LOST_BALL_HEIGHT;
        if (offTheBoard || inTheAir >= BALL_SETTLE_LIMIT_SECONDS) {
            // The bounce left the board or never settled: the ball comes back as a resting ball.
            VirelLog::Error(offTheBoard ? "Up and over: the bounce left the board; the ball is put back"
                                        : "Up and over: the ball did not settle; it is put back");
            ball->CompleteThrow();
            if (BoardManager* board = Board()) {
                board->TransformDynamicBallToStaticOne();
            }
            break;
        }
        co_await engine::NextFrame{};
        inTheAir += engine::Time::deltaTime();
    }
    if (!self) {
        co_return;
    }
    co_await engine::WaitForSeconds{self->_waitAfterUsed};
    if (!self || !user) {
        co_return;
    }
    if (BoardManager* board = Board()) {
        board->SetSelectedCharacter(user.get());
    }
}

} // namespace virel
