// Picking up, aiming and throwing the ball with the finger, and cancelling a throw in the cancel zone.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/MetaGame/SettingsPref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/UI/Match/CriticalHintRenderer.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::MatchHudCanvas;
using virel::PawnHandler;
using virel::Team;
using virel::TouchInputController;

// Plays a real match through simulated touches and checks what the touch controller, the HUD
// canvas and the pawn make of them. SetUp starts the match and finds the heroine; tests that need
// the ball call WalkOntoTheBall first. A gesture is then one PressAndDrag, further DragTo calls
// with the finger still down, and a Lift that throws or cancels. The tests of the zone's side,
// edges and fade leave the pawn out and call the canvas directly.
class TouchThrow : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
        // A fatal assertion inside StartOn returns from StartOn alone, so without this check SetUp
        // would go on to look for a pawn in a match that failed to start.
        if (HasFatalFailure()) {
            return;
        }
        heroine = FirstOf(Team::Team1);
        ASSERT_NE(heroine, nullptr);
    }

    // Selects the heroine and walks her onto the ball two tiles ahead of her, by touches only.
    void WalkOntoTheBall() {
        Tap(ScreenOf(heroine->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), heroine);
        const virel::TilePos ball{3, 3};
        ASSERT_NE(board->GetBallOnMapPos(ball), nullptr) << "the level's ball lies there";
        ASSERT_TRUE(HighlightedMoveTile(heroine, ball) == ball) << "the ball's tile is in reach";
        Tap(ScreenOfTile(ball));
        // Waits for the tile and for a still board together, so that the pickup and the selection
        // have settled before they are read below.
        ASSERT_TRUE(RunUntil([&] { return heroine->MapPos() == ball && BoardStill(); }, 600));
        ASSERT_TRUE(heroine->IsHoldingBall()) << "walking onto the ball picks it up";
        ASSERT_EQ(board->SelectedPawn(), heroine) << "a pawn with points left stays selected after a move";
    }

    // The point on the screen `pull` world units behind the pawn (towards the player's side).
    glm::vec2 PullPoint(float pull) const {
        // The pull runs along negative z and is projected with the view of the moment, so the same
        // pull gives another screen point once the pawn or the camera has moved.
        return ScreenOf(heroine->transform()->position() + glm::vec3(0.0f, 0.0f, -pull));
    }

    // Looks the zone up afresh on each call, so it follows the side setting; a pointer kept from
    // an earlier call does not.
    engine::ui::CanvasGroup* Zone() { return hud->CurrentThrowCancelZone().canvasGroup.get(); }

    PawnHandler* heroine = nullptr;
};

TEST_F(TouchThrow, PullingBackFromTheBallHolderAimsFadesTheButtonsAndThrowsOnRelease) {
    WalkOntoTheBall();
    const int apBefore = heroine->AP();
    int throwsCompleted = 0;
    // The comparison adds 1 for the heroine's throw and 0 for another pawn's.
    board->OnPawnThrowBallComplete.Add([&](PawnHandler* thrower) { throwsCompleted += thrower == heroine; });
    bool ballLeftHand = false;
    // Latches: once a change to not holding has been heard, the flag stays true even if she gets a
    // ball again before it is checked.
    heroine->OnBallHoldingChanged.Add([&](bool holding) { ballLeftHand |= !holding; });

    PressAndDrag(ScreenOf(heroine->transform()->position()), PullPoint(2.8f), 20, 40);
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::InAimingPose);
    // As a plain ratio 2.8 / 3 is about 0.93, which leaves some room above the bound.
    EXPECT_GT(touch->VisibleAimData().Power, 0.85f) << "2.8 of 3 units of pull";
    // The finger pulls towards negative z, so the throw heads for positive z, which reads as a
    // quarter turn, about 1.57 radians.
    EXPECT_NEAR(touch->VisibleAimData().Angle, 3.14159f / 2.0f, 0.2f) << "the throw goes away from the pull";
    EXPECT_TRUE(hud->CancelUiState());
    EXPECT_FLOAT_EQ(Zone()->alpha(), 1.0f) << "the cancel zone has faded in";
    EXPECT_FLOAT_EQ(hud->StandardCanvasGroup()->alpha(), 0.0f);
    EXPECT_FALSE(hud->StandardCanvasGroup()->interactable());
    EXPECT_TRUE(Zone()->blocksRaycasts());
    EXPECT_EQ(heroine->IsHoldingBall(), true) << "nothing is thrown while the finger is down";

    Lift();
    ASSERT_TRUE(RunUntil([&] { return throwsCompleted == 1 && BoardStill(); }, 900)) << "the release throws";
    EXPECT_TRUE(ballLeftHand);
    EXPECT_LT(heroine->AP(), apBefore) << "a throw costs action points";
    // Gives the HUD time to fade back before the alphas are compared with their end values.
    Frames(20);
    EXPECT_FALSE(hud->CancelUiState());
    EXPECT_FLOAT_EQ(hud->StandardCanvasGroup()->alpha(), 1.0f) << "the buttons come back after the throw";
    EXPECT_TRUE(hud->StandardCanvasGroup()->interactable());
    EXPECT_FLOAT_EQ(Zone()->alpha(), 0.0f);
}

TEST_F(TouchThrow, ReleasingInTheCancelZoneCancelsTheThrowAndHighlightsTheZoneOnTheWay) {
    WalkOntoTheBall();
    const int apBefore = heroine->AP();
    PressAndDrag(ScreenOf(heroine->transform()->position()), PullPoint(2.5f), 20, 30);
    ASSERT_TRUE(hud->CancelUiState());
    const glm::vec2 zone = CentreOf(hud->CurrentThrowCancelZone().rectTransform.get());
    // Confirms by the HUD's own hit test that the target lies in the zone, so a failure further
    // down concerns the gesture and not a badly chosen point.
    ASSERT_TRUE(hud->IsPointInsideCancelZone(zone.x, zone.y));

    DragTo(zone, 10, 5);
    EXPECT_TRUE(touch->CancelThrowHighlighted());
    EXPECT_EQ(hud->CurrentThrowCancelZone().highlightImages.front()->color(), hud->ThrowCancelHighlightColor());
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::Nothing) << "the aim line goes";
    EXPECT_TRUE(hud->CancelUiState()) << "the zone stays up to take the release";

    Lift();
    // Long enough for an unwanted throw to show itself and for the buttons to fade back in.
    Frames(30);
    EXPECT_TRUE(heroine->IsHoldingBall()) << "nothing was thrown";
    EXPECT_EQ(heroine->AP(), apBefore);
    EXPECT_EQ(board->SelectedPawn(), heroine);
    EXPECT_FALSE(hud->CancelUiState());
    EXPECT_FLOAT_EQ(hud->StandardCanvasGroup()->alpha(), 1.0f);
    EXPECT_TRUE(hud->StandardCanvasGroup()->interactable());

    // Leaving the zone before the release aims again and paints the zone back.
    int throwsCompleted = 0;
    // Added after the cancelled gesture, so the count covers the second gesture alone.
    board->OnPawnThrowBallComplete.Add([&](PawnHandler* thrower) { throwsCompleted += thrower == heroine; });
    PressAndDrag(ScreenOf(heroine->transform()->position()), PullPoint(2.5f), 20, 10);
    DragTo(zone, 10, 2);
    // The long hold lets the aiming pose return and keeps the release from counting as a quick
    // flick.
    DragTo(PullPoint(2.5f), 10, 40);
    EXPECT_FALSE(touch->CancelThrowHighlighted());
    EXPECT_EQ(hud->CurrentThrowCancelZone().highlightImages.front()->color(), hud->ThrowCancelNormalColor());
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::InAimingPose);
    Lift();
    ASSERT_TRUE(RunUntil([&] { return throwsCompleted == 1 && BoardStill(); }, 900)) << "the release throws";
}

TEST_F(TouchThrow, AQuickFlickOrAShortPullIsCancelledAndLeavesTheButtonsUsable) {
    WalkOntoTheBall();
    // Released after a third of a second: too early for a throw that marks no pawn.
    PressAndDrag(ScreenOf(heroine->transform()->position()), PullPoint(2.5f), 10, 10);
    // Ten frames of dragging and ten of holding make 20, a third of a second at 60 frames a
    // second.
    Lift();
    EXPECT_TRUE(Shown(hud->HintMessageRoot())) << "a refused flick says why";
    Frames(30);
    EXPECT_TRUE(heroine->IsHoldingBall());
    EXPECT_FLOAT_EQ(hud->StandardCanvasGroup()->alpha(), 1.0f);

    // Pulled past the cancel distance, then back to where the finger went down before the release.
    const glm::vec2 press = ScreenOf(heroine->transform()->position());
    PressAndDrag(press, PullPoint(1.5f), 20, 30);
    ASSERT_TRUE(hud->CancelUiState());
    // Stops four pixels short of the press point, so the case covers a pull that is tiny but not
    // exactly zero.
    DragTo(press + glm::vec2(0.0f, -4.0f), 10, 10);
    Lift();
    Frames(30);
    EXPECT_TRUE(heroine->IsHoldingBall());
    EXPECT_FALSE(hud->CancelUiState()) << "the buttons never stay faded out after a release";
    EXPECT_FLOAT_EQ(hud->StandardCanvasGroup()->alpha(), 1.0f);
    EXPECT_TRUE(hud->StandardCanvasGroup()->interactable());
}

TEST_F(TouchThrow, TheCriticalHintGrowsWithThePullAndHoldsItsLargestRingAtFullPower) {
    WalkOntoTheBall();
    auto* hint = heroine->gameObject()->GetComponentInChildren<virel::CriticalHintRenderer>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(Shown(hint->CriticalHint()));
    const float maxHint = touch->GetThrowSettings().criticalHintRadius;

    PressAndDrag(ScreenOf(heroine->transform()->position()), PullPoint(1.5f), 20, 5);
    ASSERT_TRUE(Shown(hint->CriticalHint()));
    const float power = touch->VisibleAimData().Power;
    // Keeps the checks below in the range under full power, where the ring scales with the pull.
    ASSERT_LT(power, 0.9f);
    EXPECT_FALSE(Shown(hint->InnerHint())) << "below full power only the ring";
    // The scale is a diameter, hence the factor 2: at a power of 0.5 the expected scale equals
    // maxHint itself.
    EXPECT_NEAR(hint->OuterHint()->transform()->localScale().x, 2.0f * maxHint * power, 0.05f);
    EXPECT_EQ(hint->OuterHint()->color(), hint->OuterDiscNonMaxColour());

    // Past the 3 units of a full pull, so the power should sit at its top.
    DragTo(PullPoint(3.4f), 10, 10);
    ASSERT_GE(touch->VisibleAimData().Power, 0.99f);
    EXPECT_TRUE(Shown(hint->InnerHint()));
    EXPECT_TRUE(Shown(hint->MaxPowerGlow()));
    // At full power the ring takes the renderer's own largest radius instead of the product of
    // hint radius and power.
    EXPECT_NEAR(hint->OuterHint()->transform()->localScale().x, 2.0f * hint->MaxRadius(), 1e-4f);
    EXPECT_EQ(hint->OuterHint()->color(), hint->OuterDiscMaxColour());
    EXPECT_LE(hint->InnerHint()->transform()->localScale().x, 2.0f * maxHint + 1e-4f);

    // Going back to the pawn before lifting ends the aim without a throw.
    DragTo(ScreenOf(heroine->transform()->position()), 10, 2);
    Lift();
    Frames(2);
    EXPECT_FALSE(Shown(hint->CriticalHint())) << "gone with the aim";
}

TEST_F(TouchThrow, TheCameraSwingingDuringAHeldAimDoesNotMoveTheAim) {
    WalkOntoTheBall();
    // Projected once, before the camera turns; projecting it again later would move the finger
    // along with the view and hide the effect under test.
    const glm::vec2 pull = PullPoint(2.5f);
    PressAndDrag(ScreenOf(heroine->transform()->position()), pull, 20, 10);
    ASSERT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::InAimingPose);
    const float angle = touch->VisibleAimData().Angle;
    const float power = touch->VisibleAimData().Power;
    ASSERT_TRUE(kestrel::Service<virel::CameraController>::IsValid());
    kestrel::Service<virel::CameraController>::Instance()->RotateCamera(35.0f);
    // The finger wobbles by a pixel while the camera turns and frames the aim.
    for (int i = 0; i < 40; ++i) {
        // Alternates between one pixel and none, one frame each, so the pointer keeps moving while
        // the intended aim stays the same.
        DragTo(pull + glm::vec2(i % 2 == 0 ? 1.0f : 0.0f, 0.0f), 1);
    }
    EXPECT_NEAR(touch->VisibleAimData().Angle, angle, 0.02f);
    EXPECT_NEAR(touch->VisibleAimData().Power, power, 0.02f);
    DragTo(ScreenOf(heroine->transform()->position()), 5, 2);
    Lift();
}

TEST_F(TouchThrow, TheCancelZoneFollowsTheSideSettingAtItsNextUse) {
    const auto& left = hud->LeftThrowCancelZone();
    const auto& right = hud->RightThrowCancelZone();
    const glm::vec2 leftCentre = CentreOf(left.rectTransform.get());
    const glm::vec2 rightCentre = CentreOf(right.rectTransform.get());
    // 0 selects the left zone and 1 the right. Nothing tells the HUD about the change, so the hit
    // test has to pick the setting up by itself.
    virel::SettingsPref::SetInt(MatchHudCanvas::kCancelThrowLocationKey, 0);
    EXPECT_TRUE(hud->IsPointInsideCancelZone(leftCentre.x, leftCentre.y));
    EXPECT_FALSE(hud->IsPointInsideCancelZone(rightCentre.x, rightCentre.y));
    virel::SettingsPref::SetInt(MatchHudCanvas::kCancelThrowLocationKey, 1);
    EXPECT_FALSE(hud->IsPointInsideCancelZone(leftCentre.x, leftCentre.y));
    EXPECT_TRUE(hud->IsPointInsideCancelZone(rightCentre.x, rightCentre.y));
    hud->HighlightCancelZone(true);
    EXPECT_EQ(right.highlightImages.front()->color(), hud->ThrowCancelHighlightColor());
    EXPECT_EQ(left.highlightImages.front()->color(), hud->ThrowCancelNormalColor());
    // Sets the alphas without a fade, so they can be compared without running frames.
    hud->SetThrowAimTransparencyImmediate(true);
    EXPECT_FLOAT_EQ(right.canvasGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(left.canvasGroup->alpha(), 0.0f);
    hud->SetThrowAimTransparencyImmediate(false);
    // The setting is written through the class and not through this HUD, so it is put back to the
    // left side for whatever reads it next.
    virel::SettingsPref::SetInt(MatchHudCanvas::kCancelThrowLocationKey, 0);
}

TEST_F(TouchThrow, TheZoneTakesItsLowerAndLeftEdgesButNotItsUpperAndRightOnes) {
    const auto corners = hud->CurrentThrowCancelZone().rectTransform->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite and serve as the lower left and upper right of the
    // zone.
    const glm::vec2 lo(corners[0]);
    const glm::vec2 hi(corners[2]);
    const glm::vec2 mid = (lo + hi) * 0.5f;
    struct Case {
        glm::vec2 point;
        bool inside;
    };
    // Each axis is half open. In a zone from 10 to 50, the points 10 and 49.5 are inside, while
    // 9.5 and 50 are outside. The edge points sit at the middle of the other axis, so each one
    // tests a single comparison.
    const Case cases[] = {
        {{lo.x, mid.y}, true},  {{mid.x, lo.y}, true},  {lo, true},
        {{hi.x, mid.y}, false}, {{mid.x, hi.y}, false}, {{lo.x - 0.5f, mid.y}, false},
        {{hi.x - 0.5f, hi.y - 0.5f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hud->IsPointInsideCancelZone(c.point.x, c.point.y), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(TouchThrow, TheZoneFadesInItsFadeTimeAndAReversalStartsHalfway) {
    engine::ui::CanvasGroup* zone = Zone();
    hud->SetThrowAimTransparency(true);
    // Converts seconds to frames at 60 a second; adding 0.5 rounds to the nearest. For example,
    // 0.25 s gives 15 frames, and the 8 run below bring a linear fade to about 0.53.
    const int frames = static_cast<int>(hud->ThrowFadeInTime() * 60.0f + 0.5f);
    Frames(frames / 2 + 1);
    EXPECT_GT(zone->alpha(), 0.3f);
    EXPECT_LT(zone->alpha(), 0.7f);
    EXPECT_FALSE(hud->StandardCanvasGroup()->interactable()) << "the buttons stop taking presses at once";
    Frames(frames);
    EXPECT_FLOAT_EQ(zone->alpha(), 1.0f);

    // Half way back, then reversed: t starts at one half, so the alpha drops to about a quarter.
    hud->SetThrowAimTransparency(false);
    Frames(frames / 2);
    const float halfway = zone->alpha();
    EXPECT_NEAR(halfway, 0.5f, 0.1f);
    // Two reversals with no frame between them, so the alpha cannot move before the second one
    // takes over.
    hud->SetThrowAimTransparency(true);
    hud->SetThrowAimTransparency(false);
    Frames(2);
    // From 0.5 the bound is 0.375, which a drop to a quarter meets. In a 15-frame fade, starting
    // again from t = 0 would still leave about 0.43 after two frames.
    EXPECT_LT(zone->alpha(), halfway * 0.75f);
    Frames(frames);
    EXPECT_FLOAT_EQ(zone->alpha(), 0.0f);
    EXPECT_TRUE(hud->StandardCanvasGroup()->interactable());
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// A finger drifts as it lifts: the throw takes the aim held three frames before the release.
TEST_F(TouchThrow, TheReleaseThrowsTheAimQueuedThreeHeldFramesEarlier) {
    WalkOntoTheBall();
    float thrownAngle = 0.0f;
    int throws = 0;
    engine::Subscription heard = board->OnPawnThrowBall.Subscribe(
        [&](PawnHandler* thrower, const virel::ThrowAimData& aim, virel::IBallThrowFX*) {
            if (thrower == heroine) {
                thrownAngle = aim.Angle;
                ++throws;
            }
        });
    // Read once, so that the three aims differ in their sideways offset and in nothing else.
    const glm::vec3 at = heroine->transform()->position();
    auto pullTo = [&](float sideways) { return ScreenOf(at + glm::vec3(sideways, 0.0f, -2.5f)); };
    PressAndDrag(ScreenOf(at), pullTo(0.0f), 20, 50);
    std::vector<float> drawn;
    for (float sideways : {0.6f, 1.2f, 1.8f}) {
        // One frame per step, so each entry in drawn is the aim of one held frame.
        DragTo(pullTo(sideways), 1);
        drawn.push_back(touch->VisibleAimData().Angle);
    }
    // With 2.5 units of depth, offsets of 0.6 and 1.8 turn the aim by about 0.24 and 0.62 radians.
    // Were the angles alike, the last check could not tell which frame was thrown.
    ASSERT_GT(std::abs(drawn.front() - drawn.back()), 0.2f) << "the three aims differ";
    Lift();
    ASSERT_TRUE(RunUntil([&] { return throws == 1; }, 600));
    EXPECT_NEAR(thrownAngle, drawn.front(), 1e-4f) << "the oldest of the last three held frames";
}

} // namespace
} // namespace vtest
