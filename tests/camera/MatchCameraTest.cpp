// The match camera on a real match: it frames the whole board without a
// focus pawn, follows the focus pawn, the aim and the computer's acting pawn,
// turns its orbit the way callers ask, and zooms on a spreading pinch.
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/CameraRig.h"
#include "engine/camera/GroupFraming.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Controllers/CameraHandlers/CameraRotationAudio.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::CameraController;
using virel::PawnHandler;
using virel::Team;

constexpr float kPi = 3.14159265f;

class MatchCamera : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        engine::Debug::SetEchoToStderr(false);
    }
    void TearDown() override {
        virel::CameraRotationAudio::OnCameraMovementStarted.RemoveAll(this);
        virel::CameraRotationAudio::OnCameraRotationSpeed.RemoveAll(this);
        virel::CameraRotationAudio::OnCameraMovementStopped.RemoveAll(this);
        MatchHarness::TearDown();
    }

    bool Begin(engine::Json level = engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}) {
        if (!LoadMatch(level)) {
            return false;
        }
        camera = kestrel::Service<CameraController>::IsValid() ? kestrel::Service<CameraController>::Instance() : nullptr;
        return camera != nullptr && camera->VirtualCamera() != nullptr && camera->VirtualCamera()->enabled();
    }

    engine::GroupFraming* Framing() const { return camera->VirtualCamera()->gameObject()->GetComponent<engine::GroupFraming>(); }
    const std::vector<engine::TargetGroup::Target>& Group() const { return camera->TargetGroup()->Targets(); }
    const engine::TargetGroup::Target* EntryOf(engine::Transform* target) const {
        const int index = camera->TargetGroup()->FindMember(target);
        return index < 0 ? nullptr : &Group()[static_cast<std::size_t>(index)];
    }
    static engine::Transform* TargetOf(PawnHandler* pawn) {
        return pawn->CameraTarget() != nullptr ? pawn->CameraTarget() : pawn->transform();
    }

    // Every corner of the board lies on screen, in front of the main camera.
    static ::testing::AssertionResult BoardOnScreen() {
        engine::Camera* main = engine::Camera::main();
        if (main == nullptr) {
            return ::testing::AssertionFailure() << "no main camera";
        }
        for (float x : {-0.5f, 7.5f}) {
            for (float z : {-0.5f, 7.5f}) {
                const glm::vec3 v = main->WorldToViewportPoint(glm::vec3(x, 0.0f, z));
                if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) {
                    return ::testing::AssertionFailure() << "corner (" << x << ", " << z << ") at viewport (" << v.x
                                                         << ", " << v.y << ", " << v.z << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    CameraController* camera = nullptr;
};

TEST_F(MatchCamera, WithoutAFocusPawnTheGroupIsTheBoardCentreAndTheWholeBoardIsOnScreen) {
    ASSERT_TRUE(Begin());
    ASSERT_EQ(Group().size(), 1u);
    EXPECT_EQ(Group()[0].target(), camera->CenterTarget());
    EXPECT_FLOAT_EQ(Group()[0].weight, 1.3f);
    EXPECT_FLOAT_EQ(Group()[0].radius, 3.0f);
    const glm::vec3 center = camera->CenterTarget()->position();
    EXPECT_EQ(center, glm::vec3(3.5f, -0.25f, 3.5f));
    EXPECT_EQ(camera->CenterTarget()->gameObject()->name(), "CenterTargetingObject");
    EXPECT_EQ(camera->AimTarget()->gameObject()->name(), "AimTargetingObject");

    for (float angle : {0.0f, 45.0f, 90.0f, 135.0f, 200.0f, 315.0f, -30.0f, 405.0f}) {
        camera->SetCameraRotation(angle);
        Frames(120);
        EXPECT_TRUE(BoardOnScreen()) << "orbit at " << angle;
    }
}

TEST_F(MatchCamera, TheFixedCameraStillFramesTheBoardWhenNoVirtualCameraIsLive) {
    ASSERT_TRUE(Begin());
    camera->SetCameraRotation(120.0f);
    Frames(60);
    camera->VirtualCamera()->SetEnabled(false);
    Frames(120);  // the rig blends home
    engine::CameraRig* rig = engine::FindObjectOfType<engine::CameraRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->ActiveVirtualCamera(), nullptr);
    EXPECT_FALSE(rig->IsBlending());
    EXPECT_LT(glm::length(engine::Camera::main()->transform()->position() - rig->HomeState().position), 1e-4f);
    EXPECT_TRUE(BoardOnScreen());
}

TEST_F(MatchCamera, TheOrbitStartsAtTheLevelsStartingAngle) {
    ASSERT_TRUE(Begin(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}, {"_startingCameraAngle", 90}}));
    EXPECT_FLOAT_EQ(camera->TargetAngle(), 90.0f);
    Frames(2);
    // At 90 degrees the camera stands on the board's -x side.
    EXPECT_LT(engine::Camera::main()->transform()->position().x, 0.0f);
}

TEST_F(MatchCamera, ASelectedPawnIsFramedWithThePawnsBallsAndHighlightedTilesAroundIt) {
    ASSERT_TRUE(Begin());
    PawnHandler* heroine = FirstOf(Team::Team1);
    board->SetSelectedCharacter(heroine);
    board->HighlightMovementTilesForPawn(heroine);

    ASSERT_GE(Group().size(), 2u);
    EXPECT_EQ(Group()[0].target(), camera->CenterTarget());
    EXPECT_FLOAT_EQ(Group()[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(Group()[0].radius, 2.0f);
    const auto* focus = EntryOf(TargetOf(heroine));
    ASSERT_NE(focus, nullptr);
    EXPECT_FLOAT_EQ(focus->weight, 2.0f);
    EXPECT_FLOAT_EQ(focus->radius, 2.0f);
    for (PawnHandler* enemy : TeamOf(Team::Team2)) {
        const auto* entry = EntryOf(TargetOf(enemy));
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->weight, 1.0f);
        EXPECT_FLOAT_EQ(entry->radius, 1.0f);
    }
    const std::size_t tiles = board->GetHighlightedTiles().size();
    ASSERT_GT(tiles, 0u);
    std::size_t tileEntries = 0;
    for (const auto& entry : Group()) {
        tileEntries += entry.weight == 0.3f ? 1 : 0;
    }
    EXPECT_EQ(tileEntries, tiles);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 25.0f);
    EXPECT_FLOAT_EQ(Framing()->DeadZoneWidth(), 0.1f);
    EXPECT_FLOAT_EQ(Framing()->HorizontalDamping(), 3.0f);

    // Once settled, the group's centre sits in the dead zone of the screen.
    Frames(600);
    const glm::vec3 v = engine::Camera::main()->WorldToViewportPoint(camera->TargetGroup()->Center());
    EXPECT_NEAR(v.x, 0.5f, 0.06f);
    EXPECT_NEAR(v.y, 0.5f, 0.06f);
    EXPECT_LE(engine::Camera::main()->fieldOfView(), 25.0f + 1e-3f);

    board->SetSelectedCharacter(nullptr);
    ASSERT_EQ(Group().size(), 1u);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 60.0f);
    Frames(900);
    EXPECT_TRUE(BoardOnScreen());
}

struct AimCase {
    const char* name;
    float angle;
    float power;
    glm::vec3 offset;  // from the thrower, before clamping
};

class MatchCameraAim : public MatchCamera, public ::testing::WithParamInterface<AimCase> {};

TEST_P(MatchCameraAim, AimingFramesTheThrowerAndAPointAheadOfItsAim) {
    const AimCase aim = GetParam();
    ASSERT_TRUE(Begin());
    PawnHandler* heroine = FirstOf(Team::Team1);
    board->SetSelectedCharacter(heroine);
    heroine->SetAim(virel::ThrowAimData(heroine, aim.angle, aim.power, nullptr));

    ASSERT_EQ(Group().size(), 2u);
    EXPECT_EQ(Group()[0].target(), TargetOf(heroine));
    EXPECT_FLOAT_EQ(Group()[0].weight, 2.0f);
    EXPECT_EQ(Group()[1].target(), camera->AimTarget());
    EXPECT_NEAR(Group()[1].weight, aim.power, 1e-5f);
    glm::vec3 expected = heroine->transform()->position() + aim.offset;
    expected.x = std::clamp(expected.x, -1.0f, 8.0f);
    expected.z = std::clamp(expected.z, -1.0f, 8.0f);
    const glm::vec3 point = camera->AimTarget()->position();
    EXPECT_NEAR(point.x, expected.x, 1e-4f);
    EXPECT_NEAR(point.z, expected.z, 1e-4f);
    EXPECT_GE(point.x, -1.0f);
    EXPECT_LE(point.x, 8.0f);
    EXPECT_GE(point.z, -1.0f);
    EXPECT_LE(point.z, 8.0f);
    EXPECT_NEAR(Framing()->MinimumFOV(), 22.0f + std::clamp(aim.power, 0.0f, 1.0f) * 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 60.0f);
    EXPECT_FLOAT_EQ(Framing()->FrameDamping(), 1.0f);

    heroine->StopAiming();
    EXPECT_FLOAT_EQ(Group()[1].weight, 0.0f);
    EXPECT_FLOAT_EQ(Framing()->MinimumFOV(), 22.0f);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 25.0f) << "a pawn is still selected";
}

INSTANTIATE_TEST_SUITE_P(Aims, MatchCameraAim,
                         ::testing::Values(AimCase{"Forward", kPi / 2, 0.5f, {0, 0, 4}},
                                           AimCase{"OffTheNearEdge", -kPi / 2, 1.0f, {0, 0, -4}},
                                           AimCase{"OffTheLeftEdge", kPi, 0.0f, {-4, 0, 0}},
                                           AimCase{"Diagonal", kPi / 4, 0.8f, {2.828427f, 0, 2.828427f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchCamera, AbilityAimPlacesTheAimPointByDirectionAndPowerUnclamped) {
    ASSERT_TRUE(Begin());
    PawnHandler* heroine = FirstOf(Team::Team1);
    board->SetSelectedCharacter(heroine);
    heroine->SetAbilityAim(glm::vec3(0, 0, -1), 1.5f);
    ASSERT_EQ(Group().size(), 2u);
    const glm::vec3 point = camera->AimTarget()->position();
    EXPECT_NEAR(point.z, heroine->transform()->position().z - 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Group()[1].weight, 1.5f);
    EXPECT_FLOAT_EQ(Framing()->MinimumFOV(), 27.0f);
}

TEST_F(MatchCamera, DuringTheComputersTurnTheFocusIsTheLastComputerPawnThatActed) {
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(camera->FocusPawn(), nullptr) << "none at the turn's start";
    EXPECT_EQ(Group().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return camera->FocusPawn() != nullptr; }, 1200));
    PawnHandler* actor = camera->FocusPawn();
    EXPECT_EQ(actor->PawnTeam, Team::Team2);
    const auto* entry = EntryOf(TargetOf(actor));
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->weight, 2.0f);
    EXPECT_FLOAT_EQ(Group()[0].radius, 2.0f);
    // The player's next turn forgets it.
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == Team::Team1; }, 3600));
    EXPECT_EQ(camera->FocusPawn(), nullptr);
    EXPECT_EQ(Group().size(), 1u);
}

struct TurnCase {
    float from;
    float to;
    float end;
};

class MatchCameraTurn : public MatchCamera, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MatchCameraTurn, TurningToAnAngleTakesTheShorterWayAndIsNotWrapped) {
    const TurnCase turn = GetParam();
    ASSERT_TRUE(Begin());
    camera->SetCameraRotation(turn.from);
    camera->StartCoroutine(camera->TransitionCameraToAngle(turn.to));
    std::vector<float> seen{camera->TargetAngle()};
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        seen.push_back(camera->TargetAngle());
    }
    EXPECT_FLOAT_EQ(camera->TargetAngle(), turn.end);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE((seen[i] - seen[i - 1]) * (turn.end - turn.from), -1e-4f) << "the turn runs one way";
    }
    EXPECT_LT(std::abs(seen[20] - turn.from), std::abs(turn.end - turn.from)) << "still under way after 1/3 s";
}

INSTANTIATE_TEST_SUITE_P(Turns, MatchCameraTurn,
                         ::testing::Values(TurnCase{350, 10, 370}, TurnCase{10, 350, -10}, TurnCase{0, 180, 180},
                                           TurnCase{720, 90, 810}, TurnCase{-90, 45, 45}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             const auto degrees = [](float value) {
                                 const int whole = static_cast<int>(value);
                                 return whole < 0 ? "Minus" + std::to_string(-whole) : std::to_string(whole);
                             };
                             return "From" + degrees(info.param.from) + "To" + degrees(info.param.to);
                         });

TEST_F(MatchCamera, RotatingReportsStartSpeedAndStopToAudio) {
    ASSERT_TRUE(Begin());
    std::vector<std::string> heard;
    virel::CameraRotationAudio::OnCameraMovementStarted.Add(this, [&] { heard.push_back("start"); });
    virel::CameraRotationAudio::OnCameraRotationSpeed.Add(this, [&](float d) { heard.push_back(std::to_string(int(d))); });
    virel::CameraRotationAudio::OnCameraMovementStopped.Add(this, [&] { heard.push_back("stop"); });
    const float before = camera->TargetAngle();
    camera->RotateCamera(5.0f);
    Frames(5);
    camera->RotateCamera(-3.0f);
    EXPECT_FLOAT_EQ(camera->TargetAngle(), before + 2.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"5", "start", "-3"}));
    Frames(14);  // 0.233 s
    EXPECT_EQ(heard.size(), 3u);
    Frames(2);
    EXPECT_EQ(heard.back(), "stop");
    camera->RotateCamera(0.0f);
    Frames(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"5", "start", "-3", "stop", "0"})) << "a zero turn starts nothing";
}

TEST_F(MatchCamera, FrameRateFixScalesToSixtyHertzAndRespectsTheInvertSettingWhenAsked) {
    AddSaveService();
    ASSERT_TRUE(Begin());
    Frames(1, 1.0f / 30.0f);  // the frame's step is now 1/30 s
    float before = camera->TargetAngle();
    camera->RotateCameraWithFrameRateFix(1.0f, true);
    EXPECT_NEAR(camera->TargetAngle() - before, 2.0f, 1e-4f);
    virel::SettingsPref::SetInvertCamera(true);
    before = camera->TargetAngle();
    camera->RotateCameraWithFrameRateFix(1.0f, true);
    EXPECT_NEAR(camera->TargetAngle() - before, -2.0f, 1e-4f);
    before = camera->TargetAngle();
    camera->RotateCameraWithFrameRateFix(1.0f, false);
    EXPECT_NEAR(camera->TargetAngle() - before, 2.0f, 1e-4f);
}

TEST_F(MatchCamera, OnlyFingersSpreadingMoreThan200PixelsZoomAndZoomBlocksTurning) {
    ASSERT_TRUE(Begin());
    engine::InputSimulator input;
    input.AddTouchscreen();
    Frames(1);
    input.BeginTouch(1, glm::vec2(500, 300));
    input.BeginTouch(2, glm::vec2(600, 300));
    Frames(1);
    input.MoveTouch(2, glm::vec2(800, 300));  // apart by exactly 200 more
    Frames(1);
    EXPECT_FALSE(camera->IsZooming());
    input.MoveTouch(1, glm::vec2(550, 300));  // pinching together
    Frames(1);
    EXPECT_FALSE(camera->IsZooming());
    input.MoveTouch(1, glm::vec2(450, 300));
    input.MoveTouch(2, glm::vec2(851, 300));
    Frames(1);
    ASSERT_TRUE(camera->IsZooming());
    EXPECT_FLOAT_EQ(Framing()->MinimumFOV(), 20.0f);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 20.0f);
    EXPECT_FLOAT_EQ(Framing()->FrameDamping(), 2.0f);
    const float angle = camera->TargetAngle();
    camera->RotateCamera(30.0f);
    EXPECT_FLOAT_EQ(camera->TargetAngle(), angle) << "drags do not turn while zoomed";

    input.EndTouch(2, glm::vec2(851, 300));
    Frames(1);
    EXPECT_FALSE(camera->IsZooming());
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 60.0f);
    EXPECT_FLOAT_EQ(Framing()->MinimumFOV(), 22.0f);
    EXPECT_FLOAT_EQ(Framing()->FrameDamping(), 7.0f);
}

TEST_F(MatchCamera, ConfessionFramingHoldsAgainstRebuildsUntilTheZoomOut) {
    ASSERT_TRUE(Begin());
    PawnHandler* heroine = FirstOf(Team::Team1);
    PawnHandler* boss = FirstOf(Team::Team2);
    camera->SetConfessionDialogCamera(heroine->transform(), boss);
    ASSERT_EQ(Group().size(), 3u);
    EXPECT_EQ(Group()[0].target(), camera->CenterTarget());
    EXPECT_FLOAT_EQ(Group()[0].weight, 1.3f);
    EXPECT_FLOAT_EQ(Group()[1].weight, 2.0f);
    EXPECT_FLOAT_EQ(Group()[2].radius, 1.0f);
    EXPECT_FLOAT_EQ(Framing()->HorizontalDamping(), 5.0f);

    camera->SetConfessionBossChange(boss);
    ASSERT_EQ(Group().size(), 1u);
    EXPECT_EQ(Group()[0].target(), TargetOf(boss));
    EXPECT_FLOAT_EQ(Framing()->MinimumFOV(), 16.0f);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 16.0f);
    board->SetSelectedCharacter(heroine);  // skipped while the override is on
    EXPECT_EQ(Group().size(), 1u);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 16.0f);
    Frames(300);
    EXPECT_NEAR(engine::Camera::main()->fieldOfView(), 16.0f, 0.05f);

    camera->EndOfConfessionZoomOut();
    EXPECT_FALSE(camera->InConfessionOverride());
    EXPECT_EQ(Group().size(), 1u) << "kept until the next rebuild";
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 60.0f);
    EXPECT_FLOAT_EQ(Framing()->MinimumFOV(), 22.0f);
    EXPECT_FLOAT_EQ(Framing()->FrameDamping(), 5.0f);
}

TEST_F(MatchCamera, TrailerCaptureTracksOnlyTheBoardCentre) {
    ASSERT_TRUE(Begin());
    camera->SetTrailerCapture(true);
    ASSERT_EQ(Group().size(), 1u);
    EXPECT_FLOAT_EQ(Group()[0].radius, 4.0f);
    board->SetSelectedCharacter(FirstOf(Team::Team1));
    EXPECT_EQ(Group().size(), 1u);
    EXPECT_FLOAT_EQ(Framing()->MaximumFOV(), 60.0f) << "the selection counts as none";
    camera->SetTrailerCapture(false);
    board->SetSelectedCharacter(nullptr);
    board->SetSelectedCharacter(FirstOf(Team::Team1));
    EXPECT_GT(Group().size(), 1u);
}

} // namespace
