#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::BlinkTransition;
using virel::TransitionManager;
using virel::UIFadeManager;

// A blink whose straight curves last `seconds`: alpha 0 to 1 out, 1 to 0 in.
engine::Json BlinkFields(float seconds) {
    const float slope = 1.0f / seconds;
    auto rising = engine::Json{{"keys", {{0, 0, slope, slope}, {seconds, 1, slope, slope}}}};
    auto falling = engine::Json{{"keys", {{0, 1, -slope, -slope}, {seconds, 0, -slope, -slope}}}};
    return {{"_fadeInAlphaCurve", rising}, {"_fadeOutAlphaCurve", falling}, {"_eyeCloseCurve", falling},
            {"_eyeOpenCurve", rising}};
}

class TransitionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Json description = {
            {"name", "Transitions"},
            {"components", {{{"type", "TransitionManager"}, {"fields", {{"_availableTransitions", {"Blink"}}}}}}},
            {"children", {{{"name", "Blink"}, {"components", {{{"type", "BlinkTransition"}, {"fields", BlinkFields(0.1f)}}}}}}}};
        engine::Templates::Register("test/Transitions", description);
        engine::GameObject* object = engine::Templates::Instantiate(*engine::Templates::Find("test/Transitions"));
        manager = object->GetComponent<TransitionManager>();
        blink = object->transform()->Find("Blink")->gameObject()->GetComponent<BlinkTransition>();
        Frames(1);
    }
    float Alpha() const { return blink->GetRenderMaterial()->GetFloat(BlinkTransition::kAlpha); }
    bool RunUntilIdle(int maxFrames = 120) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!manager->IsTransitioning()) {
                return true;
            }
            Frames(1);
        }
        return !manager->IsTransitioning();
    }
    auto Note(const std::string& text) {
        return [this, text] { calls.push_back(text); };
    }

    TransitionManager* manager = nullptr;
    BlinkTransition* blink = nullptr;
    std::vector<std::string> calls;
};

TEST_F(TransitionTest, AnOutHoldsTheScreenUntilClearedAndRefusesAnInMeanwhile) {
    EXPECT_FALSE(manager->IsTransitioning());
    manager->PlayTransitionOut<BlinkTransition>(Note("out"));
    Frames(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"out"}));
    EXPECT_TRUE(manager->IsTransitioning());
    EXPECT_TRUE(manager->IsHoldingScreen());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    manager->PlayTransitionIn<BlinkTransition>(Note("refused"));
    Frames(12);
    EXPECT_TRUE(manager->IsHoldingScreen()) << "the screen stays covered";
    EXPECT_TRUE(AnyContains(_log.warnings(), "held covered"));

    manager->ClearTransition();
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(manager->IsTransitioning());
    manager->ClearTransition();  // nothing current: nothing happens
    manager->PlayTransitionIn<BlinkTransition>(Note("in"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, (std::vector<std::string>{"out", "in"}));
}

TEST_F(TransitionTest, RequestsMadeWhileOnePlaysRunAfterItInOrder) {
    manager->PlayTransitionOutIn<BlinkTransition>(Note("first out"), nullptr, Note("first in"));
    manager->PlayTransitionOut<BlinkTransition>(Note("second out"));
    manager->PlayTransitionIn<BlinkTransition>(Note("third in"));
    manager->PlayTransitionOutIn<BlinkTransition>(Note("fourth out"), [] { return true; }, Note("fourth in"));
    EXPECT_EQ(manager->QueuedRequestCount(), 3u);
    ASSERT_TRUE(RunUntilIdle(240));
    EXPECT_EQ(calls, (std::vector<std::string>{"first out", "first in", "second out", "third in", "fourth out",
                                               "fourth in"}));
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(TransitionTest, AnOutInWaitsForItsConditionAndThenTheEndOfThatFrame) {
    bool ready = false;
    int outFrame = -1;
    manager->PlayTransitionOutIn<BlinkTransition>([&] { outFrame = engine::Time::frameCount(); }, [&] { return ready; },
                                                  Note("in"));
    Frames(30);
    ASSERT_GE(outFrame, 0);
    EXPECT_TRUE(calls.empty()) << "still waiting";
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    ready = true;
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, (std::vector<std::string>{"in"}));
}

TEST_F(TransitionTest, AMissingKindIsLoggedAndCallsNothing) {
    class OtherTransition : public virel::BaseTransition {};
    manager->PlayTransitionOut<OtherTransition>(Note("never"));
    Frames(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(manager->IsTransitioning());
    EXPECT_TRUE(AnyContains(_log.errors(), "Requested transition type was not found"));
}

TEST_F(TransitionTest, ABlinkAdvancesAtMostAThirtiethOfASecondAFrameAndStandsStillWhilePaused) {
    manager->PlayTransitionOut<BlinkTransition>(nullptr);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    Frames(1, 0.1f);  // t moves by 1/30 s, not 0.1 s
    EXPECT_NEAR(Alpha(), (1.0f / 30.0f) / 0.1f, 1e-4f);
    engine::Time::SetTimeScale(0.0f);
    Frames(5, 0.1f);
    EXPECT_NEAR(Alpha(), (1.0f / 30.0f) / 0.1f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);
}

class FadeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fade = engine::GameObject::Create("Fade")->AddComponent<UIFadeManager>();
    }
    float Value() const { return engine::Shader::GetGlobalFloat(UIFadeManager::kFadeProperty); }
    UIFadeManager* fade = nullptr;
    std::vector<std::string> calls;
};

TEST_F(FadeTest, AFadeCallsBackAtTheEndOfItsFrameAndRunsOnRealTime) {
    engine::GameObject::Create("Speed")->AddComponent<virel::GameSpeedManager>()->PauseGame();
    fade->Fade([&] { calls.push_back("changed"); }, 0.5f);
    EXPECT_TRUE(calls.empty()) << "nothing before the end of the frame";
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"changed"}));
    Frames(10);  // paused, yet the fade goes on
    EXPECT_GT(Value(), 0.2f);
    EXPECT_LT(Value(), 1.0f);
    Frames(30);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_FLOAT_EQ(Value(), 1.0f);
}

TEST_F(FadeTest, ASecondFadeDuringTheCaptureKeepsTheFirstCallback) {
    fade->Fade([&] { calls.push_back("first"); });
    fade->Fade([&] { calls.push_back("second"); });
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    fade->Fade([&] { calls.push_back("third"); }, 1.0f);
    Frames(3);
    fade->Fade([&] { calls.push_back("fourth"); }, 0.0f);  // mid-fade: the third has been called already
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_FALSE(fade->IsFading());
    EXPECT_FLOAT_EQ(Value(), 1.0f);
}

} // namespace
} // namespace vtest
