// The shipped figures and their clips: every skin plays the shared pawn state
// machine on a rig its clips can move, every clip event is one the animator
// answers, and the clips pose the figure frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/io/Application.h"
#include "game/Animations/PawnAnimator.h"
#include "game/Animations/PawnRotation.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "tests/support/MatchHarness.h"

namespace {

namespace fs = std::filesystem;

class FigureClips : public vtest::MatchHarness {};

TEST_F(FigureClips, EverySkinPlaysThePawnMachineOnARigItsClipsFind) {
    const fs::path skins = fs::path(engine::Application::dataPath()) / "templates" / "skins";
    ASSERT_TRUE(fs::is_directory(skins)) << skins;
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(skins)) {
        const std::string name = "skins/" + entry.path().stem().string();
        SCOPED_TRACE(name);
        vtest::LogRecorder log;
        engine::GameObject* skin = engine::Templates::Instantiate(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(skin, nullptr);
        auto* animator = skin->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->hasController());
        EXPECT_NE(skin->GetComponent<virel::PawnAnimator>(), nullptr);
        EXPECT_NE(skin->GetComponent<virel::PawnRotation>(), nullptr);
        Frames(3);
        EXPECT_TRUE(log.warnings().empty()) << (log.warnings().empty() ? "" : log.warnings().front());
        EXPECT_TRUE(log.errors().empty()) << (log.errors().empty() ? "" : log.errors().front());
        engine::Object::DestroyImmediate(skin);
        ++count;
    }
    EXPECT_GE(count, 24);
}

TEST_F(FigureClips, EveryClipEventIsOneThePawnAnimatorAnswers) {
    std::shared_ptr<const engine::AnimatorController> pawn = engine::AnimatorController::Load("Pawn");
    ASSERT_NE(pawn, nullptr);
    engine::GameObject* probe = engine::Templates::Instantiate("skins/Virel", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto* receiver = probe->GetComponent<virel::PawnAnimator>();
    const auto receivers = probe->GetComponents<engine::IAnimationEventReceiver>();
    int blocking = 0;
    for (const engine::AnimatorState& state : pawn->states()) {
        EXPECT_NE(state.clip, nullptr) << state.name << " plays a pose";
        for (const engine::AnimationEvent& event : state.events) {
            bool answered = false;
            for (engine::IAnimationEventReceiver* r : receivers) {
                answered = r->OnAnimationEvent(event) || answered;
            }
            EXPECT_TRUE(answered) << state.name << ": " << event.functionName;
            blocking += receiver->OnAnimationEvent(event) ? 1 : 0;
        }
    }
    EXPECT_EQ(blocking, 11) << "release and follow-through, underhand, pick-up, two each for melee, steal and seed, dash";
}

TEST_F(FigureClips, AShippedThrowWindsUpReleasesAtItsEventAndReturnsToRest) {
    ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true},
                                       {"TeamCompositionOverride", {"Virel"}}}));
    ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Match; }));
    virel::PawnHandler* pawn = FirstOf(virel::Team::Team1);
    engine::Transform* arm = pawn->Skin()->transform()->Find("Root/Hips/Torso/ArmR");
    ASSERT_NE(arm, nullptr);
    const glm::quat rest = arm->localRotation();
    pawn->HoldBall();
    Frames(20);
    const glm::quat holding = arm->localRotation();
    EXPECT_LT(std::abs(glm::dot(rest, holding)), 0.99f) << "the ball is held up";

    engine::Coroutine toss = pawn->StartCoroutine(pawn->ThrowBall(virel::ThrowAimData(pawn, 0.0f, 1.0f, nullptr)));
    int frames = 0;
    float wound = 1.0f;
    while (toss.IsRunning() && frames < 120) {
        Frames(1);
        ++frames;
        wound = std::min(wound, std::abs(glm::dot(arm->localRotation(), holding)));
    }
    EXPECT_FALSE(toss.IsRunning());
    EXPECT_GE(frames, 12) << "the release waits for the clip's event at a quarter second";
    EXPECT_LE(frames, 24);
    EXPECT_LT(wound, 0.7f) << "the arm swung back and over";
    EXPECT_FALSE(pawn->IsHoldingBall());
    Frames(90);
    EXPECT_GT(std::abs(glm::dot(arm->localRotation(), rest)), 0.99f) << "back to the idle pose";
}

TEST(AnimationClip, SamplesEaseBetweenKeysHoldAtTheEndsAndSkipMalformedKeys) {
    engine::Engine engine;
    vtest::LogRecorder log;
    auto clip = engine::AnimationClip::FromJson(engine::Json::parse(R"({
        "length": 1.0, "loop": true,
        "joints": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 90, 0, 0], [0.5, "x"]]}, "Empty": {}},
        "events": [{"time": 0.6, "function": "B"}, {"time": 0.2, "function": "A"}, {"time": 0.3}]})"),
                                                "Test", "test clip");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->tracks().size(), 1u) << "a joint without keys is left out";
    const auto& keys = clip->tracks()[0].rotation;
    ASSERT_EQ(keys.size(), 2u);
    struct Case {
        float time;
        float x;
    };
    for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 14.0625f}, Case{0.5f, 45.0f}, Case{1.0f, 90.0f},
                          Case{2.0f, 90.0f}}) {
        EXPECT_NEAR(engine::AnimationClip::Sample(keys, c.time)->x, c.x, 1e-3f) << c.time;
    }
    ASSERT_EQ(clip->events().size(), 2u);
    EXPECT_EQ(clip->events()[0].functionName, "A");
    EXPECT_EQ(log.errors().size(), 2u) << "the bad key and the event without a function";
}

} // namespace
