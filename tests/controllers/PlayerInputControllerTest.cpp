// The shared throw aim of the player's controllers in a running match: the
// power gate, predictions and the aim line, confirming and cancelling, the
// critical timing, the aim-select query and the request events.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioEmitter.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"
#include "game/Controllers/HitCatchMarkerHandler.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/MetaGame/SettingsPref.h"
#include "tests/controllers/ControllerFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::PlayerInputController;
using virel::ThrowAimData;
using virel::ThrowDecalType;
using virel::ThrowSettings;

constexpr const char* kGrow = "Play_CriticalWindowGrow";
constexpr const char* kStopped = "Stop_CriticalWindow";
constexpr const char* kAimPower = "AimPower";

// What an aiming controller does every frame: one aim update with its stick and power.
class AimDriver : public engine::Component {
public:
    void Update() override {
        if (controller != nullptr && pawn != nullptr) {
            controller->UpdateThrowAim(pawn, direction, power);
        }
    }
    PlayerInputController* controller = nullptr;
    PawnHandler* pawn = nullptr;
    glm::vec2 direction{1.0f, 0.0f};
    float power = 0.0f;
};

// The critical timer as a controller runs it, once a frame, with what each frame gave.
class TimerDriver : public engine::Component {
public:
    void Update() override {
        if (pawn == nullptr) {
            return;
        }
        const bool critical = PlayerInputController::UpdateCriticalThrowTimer(pawn, settings, power, timer);
        frames.push_back({timer, critical});
    }
    struct Frame {
        float timer;
        bool critical;
    };
    PawnHandler* pawn = nullptr;
    ThrowSettings settings;
    float power = 1.0f;
    float timer = 0.0f;
    std::vector<Frame> frames;
};

class PlayerInput : public ControllerMatch {
protected:
    void SetUp() override {
        ControllerMatch::SetUp();
        board->OnAimStarted.Add(this, [this](PawnHandler* pawn) { journal.push_back(pawn == thrower ? "aim started" : "aim started other"); });
        board->OnAimEnded.Add(this, [this](PawnHandler* pawn) { journal.push_back(pawn == thrower ? "aim ended" : "aim ended other"); });
        thrower->OnChangeCriticalHintActive.Add(this, [this](bool on) { journal.push_back(on ? "hint shown" : "hint hidden"); });
        thrower->OnChangeCriticalHintRadius.Add(this, [this](float radius, bool full) { hints.push_back({radius, full}); });
        thrower->OnCriticalThrow.Add(this, [this] { journal.push_back("critical effect"); });
        thrower->OnAimDirectionChanged.Add(this, [this](const ThrowAimData& aim) { pawnAims.push_back(aim); });
        board->OnPawnThrowBall.Add(this, [this](PawnHandler*, const ThrowAimData& aim, virel::IBallThrowFX*) {
            thrownAims.push_back(aim);
        });
        virel::BoardManager::OnPredictedThrowHitType.Add(this, [this](ThrowDecalType) { ++predictions; });
        driverObject = engine::GameObject::Create("AimDriver");
        engine::Audio::recorder()->Clear();
    }
    void TearDown() override {
        virel::BoardManager::OnPredictedThrowHitType.RemoveAll(this);
        ControllerMatch::TearDown();
    }

    AimDriver* StartDriving(float power, glm::vec2 direction = {1.0f, 0.0f}) {
        auto* driver = driverObject->AddComponent<AimDriver>();
        driver->controller = controller;
        driver->pawn = thrower;
        driver->power = power;
        driver->direction = direction;
        return driver;
    }
    TimerDriver* StartTimer(const ThrowSettings& settings) {
        auto* driver = driverObject->AddComponent<TimerDriver>();
        driver->pawn = thrower;
        driver->settings = settings;
        return driver;
    }
    std::size_t Posts(const char* name) const { return engine::Audio::recorder()->CountPosts(name); }
    float AimPowerOnThrower() const {
        return engine::Audio::GetRTPCValue(kAimPower, thrower->SoundEmitter()->gameObject()).value_or(-1.0f);
    }
    bool BallAtRest() const {
        return !board->MovementOnBoardInProgress() && !thrower->IsThrowing;
    }

    struct Hint {
        float radius;
        bool full;
    };
    std::vector<std::string> journal;
    std::vector<Hint> hints;
    std::vector<ThrowAimData> pawnAims;
    std::vector<ThrowAimData> thrownAims;
    int predictions = 0;
    engine::GameObject* driverObject = nullptr;
};

TEST_F(PlayerInput, BeginningAnAimAnnouncesItShowsTheHintAndTheLine) {
    controller->BeginThrowAim(thrower);
    EXPECT_EQ(journal, (std::vector<std::string>{"aim started", "hint shown"}));
    EXPECT_EQ(Posts(kGrow), 1u);
    EXPECT_TRUE(aimLine->Visible());
    EXPECT_FALSE(controller->IsPowerOverThreshold());
    EXPECT_EQ(controller->CriticalWindowTimer(), 0.0f);
    EXPECT_FLOAT_EQ(controller->MinimumThrowPower(), 0.2f);
}

TEST_F(PlayerInput, ThePowerGateOpensAtTheBeginThresholdAndClosesOnlyUnderTheCancelThreshold) {
    struct Step {
        float power;
        bool open;
    };
    const std::vector<Step> steps = {{0.19f, false}, {0.2f, true},   {0.16f, true}, {0.15f, true},
                                     {0.149f, false}, {0.19f, false}, {0.2f, true}};
    controller->BeginThrowAim(thrower);
    for (const Step& step : steps) {
        controller->UpdateThrowAim(thrower, {1.0f, 0.0f}, step.power);
        EXPECT_EQ(controller->IsPowerOverThreshold(), step.open) << step.power;
        EXPECT_EQ(controller->AimData().Power, step.open ? step.power : 0.0f) << step.power;
        EXPECT_EQ(aimLine->Visible(), step.open) << step.power;
        Frames(1);
    }
}

TEST_F(PlayerInput, UnderTheGateNothingIsPredictedButThePawnAndTheSoundStillFollow) {
    controller->BeginThrowAim(thrower);
    controller->UpdateThrowAim(thrower, {1.0f, 0.0f}, 0.5f);
    ASSERT_EQ(predictions, 1);
    EXPECT_FLOAT_EQ(controller->AimData().Angle, 0.0f);
    EXPECT_EQ(controller->AimData().Tile, thrower->MapPos());
    EXPECT_EQ(controller->AimData().Thrower, thrower);

    Frames(1);
    controller->UpdateThrowAim(thrower, {0.0f, 1.0f}, 0.1f);
    EXPECT_EQ(predictions, 1) << "no prediction under the gate";
    EXPECT_FALSE(aimLine->Visible());
    EXPECT_EQ(controller->AimData().Power, 0.0f);
    EXPECT_FLOAT_EQ(controller->AimData().Angle, 0.0f) << "the last counted angle stays";
    ASSERT_EQ(pawnAims.size(), 2u);
    EXPECT_EQ(pawnAims.back().Power, 0.0f);
    EXPECT_TRUE(thrower->IsAiming());
    EXPECT_FLOAT_EQ(AimPowerOnThrower(), 0.1f) << "the raw power";

    Frames(1);
    controller->UpdateThrowAim(thrower, {0.0f, 1.0f}, 0.6f);
    EXPECT_EQ(predictions, 2);
    EXPECT_FLOAT_EQ(controller->AimData().Angle, std::numbers::pi_v<float> / 2.0f) << "towards +z, the row index";
    EXPECT_FLOAT_EQ(AimPowerOnThrower(), 0.6f);

    controller->UpdateThrowAim(thrower, {0.0f, 0.0f}, 0.6f);
    EXPECT_FLOAT_EQ(controller->AimData().Angle, std::numbers::pi_v<float> / 2.0f) << "a stick at rest keeps the angle";
}

TEST_F(PlayerInput, ConfirmingUnderTheGateIsRefusedAndTheAimGoesOn) {
    controller->BeginThrowAim(thrower);
    StartDriving(0.1f);
    Frames(3);
    const int ap = thrower->AP();
    EXPECT_FALSE(controller->TryConfirmThrow(thrower));
    Frames(3);
    EXPECT_TRUE(thrower->IsAiming());
    EXPECT_TRUE(thrower->IsHoldingBall());
    EXPECT_EQ(thrower->AP(), ap);
    EXPECT_TRUE(thrownAims.empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "aim ended"), 0);
}

TEST_F(PlayerInput, AThrowerThatCannotThrowCannotConfirmAndOneAimThrowsOnce) {
    controller->BeginThrowAim(thrower);
    AimDriver* driver = StartDriving(0.8f);
    Frames(2);
    ASSERT_TRUE(controller->IsPowerOverThreshold());

    thrower->SetIsHoldingBall(false);
    EXPECT_FALSE(controller->TryConfirmThrow(thrower)) << "no ball in hand";
    EXPECT_TRUE(thrownAims.empty());
    thrower->HoldBall();

    ASSERT_TRUE(controller->TryConfirmThrow(thrower));
    engine::Object::DestroyImmediate(driver);
    thrower->HoldBall();  // as if the hand still held it while the throw plays
    EXPECT_FALSE(controller->TryConfirmThrow(thrower)) << "the aim ended with the first throw";
    ASSERT_TRUE(RunUntil([this] { return !thrownAims.empty() && BallAtRest(); }, 1200));
    EXPECT_EQ(thrownAims.size(), 1u);
}

TEST_F(PlayerInput, CancellingEndsTheAimWithoutAThrow) {
    controller->BeginThrowAim(thrower);
    AimDriver* driver = StartDriving(0.8f);
    Frames(3);
    ASSERT_TRUE(aimLine->Visible());
    engine::Object::DestroyImmediate(driver);
    journal.clear();
    const std::size_t stopsBefore = Posts(kStopped);
    const int ap = thrower->AP();

    controller->CancelThrowAim(thrower);
    EXPECT_FALSE(thrower->IsAiming());
    EXPECT_EQ(journal, (std::vector<std::string>{"aim ended", "hint hidden"}));
    EXPECT_EQ(Posts(kStopped), stopsBefore + 1);
    EXPECT_FLOAT_EQ(AimPowerOnThrower(), 0.0f);
    EXPECT_FALSE(aimLine->Visible());
    Frames(10);
    EXPECT_TRUE(thrownAims.empty());
    EXPECT_TRUE(thrower->IsHoldingBall());
    EXPECT_EQ(thrower->AP(), ap);
}

TEST_F(PlayerInput, SelectMoveAlongTheDrawnPathThenAimAndThrowWinsTheMatch) {
    board->SetSelectedCharacter(thrower);
    ASSERT_EQ(board->SelectedPawn(), thrower);
    const virel::TilePos destination{2, 3};
    std::optional<std::vector<virel::TilePos>> path = board->GetPathFromPawnToTile(thrower, destination);
    ASSERT_TRUE(path.has_value());
    ASSERT_FALSE(path->empty());
    pathLine->DrawPath(*path);
    ASSERT_TRUE(pathLine->IsShown());
    const std::vector<glm::vec3>& drawn = pathLine->Polyline()->GetPositions();
    ASSERT_EQ(drawn.size(), path->size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i], glm::vec3((*path)[i].x, 0.1f, (*path)[i].y)) << i;
    }
    EXPECT_EQ(path->back(), destination);

    board->StartCoroutine(board->MovePawnToTile(thrower, destination, false));
    ASSERT_TRUE(RunUntil([&] { return thrower->MapPos() == destination && !board->MovementOnBoardInProgress(); }));
    pathLine->ClearPath();
    EXPECT_FALSE(pathLine->IsShown());
    ASSERT_TRUE(thrower->CanThrowBall()) << "one point left for the throw";
    board->SetSelectedCharacter(thrower);

    controller->BeginThrowAim(thrower);
    AimDriver* driver = StartDriving(0.8f, {1.0f, 0.0f});
    Frames(5);
    EXPECT_TRUE(aimLine->Visible());
    ASSERT_NE(aimLine->PawnMarker(target), nullptr);
    EXPECT_EQ(aimLine->PawnMarker(target)->ShownSprite(), "aim_marker_hit") << "the dummy is marked as struck";
    EXPECT_EQ(controller->AimData().Tile, destination);

    events.clear();
    ASSERT_TRUE(controller->TryConfirmThrow(thrower));
    engine::Object::DestroyImmediate(driver);
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    EXPECT_FALSE(aimLine->Visible());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "aim ended"), journal.end());
    ASSERT_TRUE(RunUntil([&] { return !events.empty() && events.back() == "OutroComplete"; }, 1200))
        << ::testing::PrintToString(events);
    ASSERT_EQ(thrownAims.size(), 1u);
    EXPECT_FALSE(thrownAims[0].IsCritical);
    EXPECT_FLOAT_EQ(thrownAims[0].Power, 0.8f);
    EXPECT_EQ(target->HP(), 0);
    EXPECT_NE(std::find(events.begin(), events.end(), "Concluded Team1"), events.end());
    EXPECT_TRUE(_log.errors().empty()) << ::testing::PrintToString(_log.errors());
}

TEST_F(PlayerInput, AFullPowerReleaseInTheWindowThrowsCriticallyWithTheEffect) {
    board->SetSelectedCharacter(thrower);
    controller->BeginThrowAim(thrower);
    AimDriver* driver = StartDriving(1.0f);
    ASSERT_TRUE(RunUntil([&] { return controller->AimData().IsCritical; }, 120));
    EXPECT_GE(controller->CriticalWindowTimer(), 0.9f);
    EXPECT_LE(controller->CriticalWindowTimer(), 1.1f);
    ASSERT_TRUE(controller->TryConfirmThrow(thrower));
    engine::Object::DestroyImmediate(driver);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "critical effect"), 1);
    ASSERT_TRUE(RunUntil([this] { return !thrownAims.empty() && BallAtRest(); }, 1200));
    EXPECT_TRUE(thrownAims[0].IsCritical);
}

TEST_F(PlayerInput, TheCriticalTimerRunsACycleWithItsWindowInTheMiddleBoundsIncluded) {
    // Quarter-second frames and a half-second window land exactly on the bounds.
    ThrowSettings settings;
    settings.criticalThrowCycleTime = 2.0f;
    settings.criticalThrowWindow = 0.5f;
    settings.criticalHintRadius = 1.2f;
    TimerDriver* timer = StartTimer(settings);
    const std::size_t growBefore = Posts(kGrow);
    for (int i = 0; i < 9; ++i) {
        Frames(1, 0.25f);
    }
    ASSERT_EQ(timer->frames.size(), 9u);
    const std::vector<bool> critical = {false, false, true, true, true, false, false, false, false};
    const std::vector<float> timers = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 0.0f, 0.25f};
    for (std::size_t i = 0; i < timers.size(); ++i) {
        EXPECT_FLOAT_EQ(timer->frames[i].timer, timers[i]) << "frame " << i;
        EXPECT_EQ(timer->frames[i].critical, critical[i]) << "frame " << i;
    }
    // One grow at the first full-power frame; the exact wrap at frame 8 posts none, the restart after it does.
    EXPECT_EQ(Posts(kGrow) - growBefore, 2u);
    ASSERT_GE(hints.size(), 4u);
    EXPECT_FLOAT_EQ(hints[1].radius, 0.6f) << "half way up at a quarter cycle";
    EXPECT_FLOAT_EQ(hints[3].radius, 1.2f) << "largest at the middle";
    EXPECT_FLOAT_EQ(hints[5].radius, 0.6f) << "shrinking again";
    EXPECT_TRUE(hints[3].full);
}

TEST_F(PlayerInput, UnderFullPowerTheTimerStopsAndTheRingFollowsThePower) {
    TimerDriver* timer = StartTimer(ThrowSettings());
    Frames(30);
    ASSERT_GT(timer->timer, 0.0f);
    const std::size_t stopsBefore = Posts(kStopped);
    timer->power = 0.5f;
    Frames(1);
    EXPECT_EQ(timer->timer, 0.0f);
    EXPECT_FALSE(timer->frames.back().critical);
    EXPECT_EQ(Posts(kStopped), stopsBefore + 1);
    ASSERT_FALSE(hints.empty());
    EXPECT_FLOAT_EQ(hints.back().radius, 1.2f * 0.5f);
    EXPECT_FALSE(hints.back().full);
    Frames(1);
    EXPECT_EQ(Posts(kStopped), stopsBefore + 1) << "posted once, when the timer stopped";
}

TEST_F(PlayerInput, APawnThatCannotThrowNeverGetsACriticalAndKeepsItsTimerAndHint) {
    struct Case {
        const char* name;
        bool holdsBall;
        int ap;
    };
    for (const Case& c : {Case{"without the ball", false, 2}, Case{"without action points", true, 0}}) {
        thrower->SetIsHoldingBall(c.holdsBall);
        thrower->SetAP(c.ap);
        hints.clear();
        const std::size_t postsBefore = engine::Audio::recorder()->posts().size();
        float timer = 1.0f;  // in the window
        Frames(1);
        EXPECT_FALSE(PlayerInputController::UpdateCriticalThrowTimer(thrower, ThrowSettings(), 1.0f, timer)) << c.name;
        EXPECT_EQ(timer, 1.0f) << c.name;
        EXPECT_TRUE(hints.empty()) << c.name;
        EXPECT_EQ(engine::Audio::recorder()->posts().size(), postsBefore) << c.name;
    }
}

TEST_F(PlayerInput, TheButtonSchemeRunsTheTimingAtTheAccessibilityPace) {
    const engine::Json fields = {{"AccessibilitySettings", {{"criticalThrowSpeed", 0.5}}}};
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    controller->Serialize(reader);
    ASSERT_FLOAT_EQ(controller->GetAccessibilitySettings().criticalThrowSpeed, 0.5f);
    struct Case {
        virel::ThrowControlType scheme;
        // Seconds of play at which a release is critical, and at which it is not.
        std::vector<float> critical;
        std::vector<float> notCritical;
    };
    const std::vector<Case> cases = {
        {virel::ThrowControlType::Buttons, {1.8125f, 2.0f, 2.1875f}, {1.75f, 1.0f, 2.25f, 3.0f, 4.0f}},
        {virel::ThrowControlType::Default, {1.0f, 3.0f}, {2.0f, 2.5f, 3.5f}},
    };
    for (const Case& c : cases) {
        virel::SettingsPref::SetThrowControlType(c.scheme);
        thrower->SetAPToFull(true);
        thrower->HoldBall();
        float timer = 0.0f;
        std::vector<bool> byFrame;  // frames of 1/16 s
        for (int frame = 1; frame <= 64; ++frame) {
            Frames(1, 1.0f / 16.0f);
            byFrame.push_back(PlayerInputController::UpdateCriticalThrowTimer(thrower, ThrowSettings(), 1.0f, timer));
        }
        auto at = [&](float seconds) { return byFrame[static_cast<std::size_t>(std::lround(seconds * 16.0f)) - 1]; };
        for (float seconds : c.critical) {
            EXPECT_TRUE(at(seconds)) << static_cast<int>(c.scheme) << " at " << seconds;
        }
        for (float seconds : c.notCritical) {
            EXPECT_FALSE(at(seconds)) << static_cast<int>(c.scheme) << " at " << seconds;
        }
    }
    virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Default);
}

TEST_F(PlayerInput, OnlyAToggledOnAimSelectAbilityOfTheSelectedPawnCounts) {
    virel::IPlayerAimSelect* aimSelect = reinterpret_cast<virel::IPlayerAimSelect*>(this);
    EXPECT_FALSE(controller->CanSelectedPawnAimSelect(aimSelect)) << "nobody selected";
    EXPECT_EQ(aimSelect, nullptr);

    board->SetSelectedCharacter(thrower);
    EXPECT_FALSE(controller->CanSelectedPawnAimSelect(aimSelect)) << "the heroine has no such ability";
    EXPECT_EQ(aimSelect, nullptr);

    thrower->SetAbility(virel::AbilityTypes::Switcharoo);
    Frames(1);
    thrower->SetIsHoldingBall(false);
    thrower->SetAPToFull(true);
    EXPECT_FALSE(controller->CanSelectedPawnAimSelect(aimSelect)) << "switched off";
    ASSERT_NE(aimSelect, nullptr) << "the ability is named even when the answer is no";

    auto* toggle = dynamic_cast<virel::ToggleableAbilityComponent*>(aimSelect);
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->TrySetToggle(true));
    virel::IPlayerAimSelect* found = nullptr;
    EXPECT_TRUE(controller->CanSelectedPawnAimSelect(found));
    EXPECT_EQ(found, aimSelect);
}

TEST_F(PlayerInput, EachRequestRaisesOnlyItsOwnEvent) {
    std::vector<std::string> heard;
    PlayerInputController::ThrowBallRequested.Add(this, [&] { heard.push_back("throw"); });
    PlayerInputController::CancelThrowRequested.Add(this, [&] { heard.push_back("cancel"); });
    PlayerInputController::DeselectCharacterRequested.Add(this, [&] { heard.push_back("deselect"); });
    PlayerInputController::BeginAccessibleAim.Add(this, [&] { heard.push_back("accessible aim"); });
    struct Case {
        void (*request)();
        const char* expected;
    };
    for (const Case& c : {Case{&PlayerInputController::RequestThrowBall, "throw"},
                          Case{&PlayerInputController::RequestCancelThrow, "cancel"},
                          Case{&PlayerInputController::RequestDeselectCharacter, "deselect"},
                          Case{&PlayerInputController::RequestAccessibleAim, "accessible aim"}}) {
        heard.clear();
        c.request();
        EXPECT_EQ(heard, (std::vector<std::string>{c.expected}));
    }
    PlayerInputController::ThrowBallRequested.RemoveAll(this);
    PlayerInputController::CancelThrowRequested.RemoveAll(this);
    PlayerInputController::DeselectCharacterRequested.RemoveAll(this);
    PlayerInputController::BeginAccessibleAim.RemoveAll(this);
    heard.clear();
    PlayerInputController::RequestThrowBall();
    EXPECT_TRUE(heard.empty()) << "nothing happens without listeners";
}

} // namespace
} // namespace vtest
