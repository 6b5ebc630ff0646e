#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Json;

// Frames of 0.1 s keep clip times readable: frame n ends at n / 10 seconds.
constexpr float kFrame = 0.1f;

Json ThrowController() {
    return Json::parse(R"({
      "defaultState": "Idle",
      "parameters": [{"name": "throwBall", "type": "trigger"}, {"name": "hasBall", "type": "bool"}],
      "states": [
        {"name": "Idle", "length": 1.0, "loop": true},
        {"name": "Throw", "length": 1.0,
         "events": [{"time": 0.35, "function": "ThrowFireBallEvent", "string": "ball", "int": 3, "float": 0.5},
                    {"time": 0.85, "function": "ThrowFinishedEvent"}]},
        {"name": "Hold", "length": 1.0, "loop": true}
      ],
      "transitions": [
        {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "throwBall"}]},
        {"from": "Throw", "to": "Idle", "exitTime": 1.0},
        {"from": "Idle", "to": "Hold", "conditions": [{"parameter": "hasBall", "value": true}]},
        {"from": "Hold", "to": "Idle", "conditions": [{"parameter": "hasBall", "value": false}]}
      ]
    })");
}

// Answers the throw events and journals them with the frame they arrived in.
class ThrowReceiver : public engine::Component, public engine::IAnimationEventReceiver {
public:
    bool OnAnimationEvent(const engine::AnimationEvent& event) override {
        if (event.functionName == "ThrowFireBallEvent") {
            fired.push_back(engine::Time::frameCount());
            lastString = event.stringParameter;
            lastInt = event.intParameter;
            lastFloat = event.floatParameter;
            stateWasThrow = event.animatorStateInfo.IsName("Throw");
            waitingForThrow = false;
            return true;
        }
        if (event.functionName == "ThrowFinishedEvent") {
            finished.push_back(engine::Time::frameCount());
            return true;
        }
        return false;
    }

    // The shape of the pawn's blocking animations: end at once without a controller.
    engine::Routine ThrowAndWait(Animator* animator) {
        if (animator == nullptr || !animator->hasController()) {
            co_return;
        }
        waitingForThrow = true;
        animator->SetTrigger("throwBall");
        co_await engine::WaitWhile([this] { return waitingForThrow; });
        routineEndFrame = engine::Time::frameCount();
    }

    std::vector<int> fired;
    std::vector<int> finished;
    std::string lastString;
    int lastInt = 0;
    float lastFloat = 0.0f;
    bool stateWasThrow = false;
    bool waitingForThrow = false;
    int routineEndFrame = -1;
};

class OtherReceiver : public engine::Component, public engine::IAnimationEventReceiver {
public:
    bool OnAnimationEvent(const engine::AnimationEvent& event) override {
        seen.push_back(event.functionName);
        return false;
    }
    std::vector<std::string> seen;
};

// Journals state entries and exits into a list the test owns.
std::vector<std::string>& StateJournal() {
    static std::vector<std::string> journal;
    return journal;
}

class JournalStateBehaviour : public engine::StateMachineBehaviour {
public:
    void Serialize(engine::Archive& archive) override { archive.Field("label", label); }
    void OnStateEnter(Animator&, const engine::AnimatorStateInfo& info, int layer) override {
        StateJournal().push_back("enter " + label + (info.IsName("Base Layer." + label) ? "" : " (wrong state)"));
    }
    void OnStateExit(Animator&, const engine::AnimatorStateInfo& info, int layer) override {
        StateJournal().push_back("exit " + label + (info.IsName(label) ? "" : " (wrong state)"));
    }
    std::string label;
};
ENGINE_REGISTER_STATE_BEHAVIOUR(JournalStateBehaviour);

class AnimatorTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StateJournal().clear();
        AnimatorController::Register("Throw", ThrowController());
        object = GameObject::Create("Skin");
        animator = object->AddComponent<Animator>();
        ASSERT_TRUE(animator->LoadRuntimeAnimatorController("Throw"));
        receiver = object->AddComponent<ThrowReceiver>();
    }

    GameObject* object = nullptr;
    Animator* animator = nullptr;
    ThrowReceiver* receiver = nullptr;
};

TEST_F(AnimatorTest, EventFiresAtItsClipTimeAndReachesTheReceiverByName) {
    auto* other = object->AddComponent<OtherReceiver>();
    auto* child = GameObject::Create("Child");
    child->transform()->SetParent(object->transform());
    auto* childReceiver = child->AddComponent<ThrowReceiver>();

    Frames(1, kFrame);  // enters Idle
    animator->SetTrigger("throwBall");
    Frames(1, kFrame);  // frame 2: Idle -> Throw at its end
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Throw"));
    Frames(3, kFrame);  // 0.3 s into Throw: the event at 0.35 has not fired
    EXPECT_TRUE(receiver->fired.empty());
    Frames(1, kFrame);  // 0.4 s
    ASSERT_EQ(receiver->fired, std::vector<int>{6});
    EXPECT_EQ(receiver->lastString, "ball");
    EXPECT_EQ(receiver->lastInt, 3);
    EXPECT_FLOAT_EQ(receiver->lastFloat, 0.5f);
    EXPECT_TRUE(receiver->stateWasThrow);
    EXPECT_TRUE(receiver->finished.empty());
    Frames(5, kFrame);  // 0.9 s
    EXPECT_EQ(receiver->finished, std::vector<int>{11});
    EXPECT_EQ(receiver->fired.size(), 1u) << "a clip that does not loop fires each event once";

    EXPECT_EQ(other->seen, (std::vector<std::string>{"ThrowFireBallEvent", "ThrowFinishedEvent"}))
        << "every receiver on the animated object is offered the event";
    EXPECT_TRUE(childReceiver->fired.empty()) << "receivers on other objects hear nothing";
    EXPECT_TRUE(_log.warnings().empty());
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
    auto* bare = GameObject::Create("Bare");
    auto* bareAnimator = bare->AddComponent<Animator>();
    bareAnimator->LoadRuntimeAnimatorController("Throw");
    for (int i = 0; i < 2; ++i) {
        bareAnimator->SetTrigger("throwBall");
        Frames(13, kFrame);
    }
    const auto warnings = _log.warnings();
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("'ThrowFireBallEvent' has no receiver") != std::string::npos; }),
              1);
}

TEST_F(AnimatorTest, TriggerStartsTheTransitionOnceAndExitTimeReturns) {
    const int throwHash = Animator::StringToHash("throwBall");
    Frames(1, kFrame);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));

    animator->SetTrigger(throwHash);
    EXPECT_TRUE(animator->IsTriggerSet(throwHash));
    Frames(1, kFrame);
    info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Throw"));
    EXPECT_TRUE(info.IsName("Base Layer.Throw"));
    EXPECT_TRUE(info.IsName("Throw"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_FALSE(animator->IsTriggerSet(throwHash)) << "the transition uses the trigger up";

    Frames(5, kFrame);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    Frames(6, kFrame);  // past the exit time 1.0
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Frames(10, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "no trigger left to replay the throw";
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTransition) {
    Frames(1, kFrame);
    animator->SetTrigger("throwBall");
    animator->ResetTrigger("throwBall");
    Frames(3, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, BoolTransitionsFollowTheValue) {
    Frames(1, kFrame);
    animator->SetBool("hasBall", true);
    Frames(1, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hold"));
    Frames(3, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hold")) << "a bool stays set, unlike a trigger";
    animator->SetBool(Animator::StringToHash("hasBall"), false);
    Frames(1, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreWarnedOnceAndIgnored) {
    animator->SetBool("noSuchThing", true);
    animator->SetBool("noSuchThing", true);
    animator->SetBool("throwBall", true);  // a trigger, not a bool
    Frames(2, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(_log.warnings().size(), 2u);
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "'noSuchThing' does not exist"));
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "is a trigger, not a bool"));
}

TEST_F(AnimatorTest, BlockingWaitEndsAtTheEventFrame) {
    Frames(1, kFrame);
    engine::Coroutine wait = receiver->StartCoroutine(receiver->ThrowAndWait(animator));
    EXPECT_TRUE(wait.IsRunning());
    Frames(5, kFrame);  // frame 6: Throw entered at frame 2, 0.4 s in
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_EQ(receiver->routineEndFrame, 6) << "the routine resumes in the frame the event fired";
}

TEST_F(AnimatorTest, BlockingWaitWithoutControllerEndsAtOnce) {
    auto* skin = GameObject::Create("PlainSkin");
    auto* plain = skin->AddComponent<Animator>();
    auto* waiter = skin->AddComponent<ThrowReceiver>();
    EXPECT_EQ(plain->runtimeAnimatorController(), nullptr);
    engine::Coroutine wait = waiter->StartCoroutine(waiter->ThrowAndWait(plain));
    EXPECT_FALSE(wait.IsRunning()) << "no frame may pass";

    // Everything on an animator without a controller is a quiet no-op.
    plain->SetTrigger("throwBall");
    plain->Play("Throw");
    plain->Update(1.0f);
    EXPECT_EQ(plain->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_FALSE(plain->GetCurrentAnimatorStateInfo(0).IsName("Throw"));
    EXPECT_TRUE(_log.errors().empty());
    EXPECT_TRUE(_log.warnings().empty());
}

TEST_F(AnimatorTest, StateBehavioursHearEntriesAndExitsInOrder) {
    AnimatorController::Register("Journal", Json::parse(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [
        {"name": "A", "behaviours": [{"type": "JournalStateBehaviour", "fields": {"label": "A"}}]},
        {"name": "B", "length": 0.5, "behaviours": [{"type": "JournalStateBehaviour", "fields": {"label": "B"}}]}
      ],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go"}]},
                      {"from": "B", "to": "A", "exitTime": 1}]
    })"));
    auto* skin = GameObject::Create("JournalSkin");
    auto* journalled = skin->AddComponent<Animator>();
    journalled->LoadRuntimeAnimatorController("Journal");
    EXPECT_EQ(journalled->GetBehaviours<JournalStateBehaviour>().size(), 2u);
    EXPECT_TRUE(StateJournal().empty()) << "the first state is entered by the first update";
    Frames(1, kFrame);
    journalled->SetTrigger("go");
    Frames(1, kFrame);
    Frames(6, kFrame);  // past B's end
    EXPECT_EQ(StateJournal(), (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B", "enter A"}));
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryLoop) {
    AnimatorController::Register("Loop", Json::parse(R"({
      "states": [{"name": "Walk", "length": 0.5, "loop": true,
                  "events": [{"time": 0.0, "function": "ThrowFinishedEvent"}]}]
    })"));
    animator->LoadRuntimeAnimatorController("Loop");
    Frames(1, kFrame);   // enters Walk: the event at 0 fires on entry
    Frames(10, kFrame);  // 1.1 s: loops begin at 0.5 and 1.0
    EXPECT_EQ(receiver->finished.size(), 3u);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.2f, 1e-4f);
}

TEST_F(AnimatorTest, PlayJumpsAtTheNextUpdateWithoutReplayingSkippedEvents) {
    Frames(1, kFrame);
    animator->Play("Throw", 0, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "Play takes effect at the next update";
    animator->Update(0.0f);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Throw"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    Frames(4, kFrame);
    EXPECT_TRUE(receiver->fired.empty()) << "the event at 0.35 lay before the jump";
    EXPECT_EQ(receiver->finished.size(), 1u);

    animator->Play("Throw");  // already playing: keeps its time
    animator->Update(0.0f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f, 1e-4f);
}

TEST_F(AnimatorTest, RebindAndUpdateZeroReturnToTheDefaultState) {
    Frames(1, kFrame);
    animator->SetBool("hasBall", true);
    Frames(1, kFrame);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hold"));
    animator->Rebind();
    animator->Update(0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(animator->GetBool("hasBall")) << "parameters are back at their defaults";
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, SpeedAndTimeScaleDriveTheClip) {
    Frames(1, kFrame);
    animator->SetSpeed(2.0f);
    animator->SetTrigger("throwBall");
    Frames(1, kFrame);  // into Throw
    Frames(2, kFrame);  // 0.4 clip seconds at speed 2
    EXPECT_EQ(receiver->fired.size(), 1u);

    engine::Time::SetTimeScale(0.0f);
    const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(5, kFrame);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before) << "a paused game freezes it";
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, DisablingResetsTheStateUnlessAskedToKeepIt) {
    Frames(1, kFrame);
    animator->SetBool("hasBall", true);
    Frames(1, kFrame);
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    Frames(1, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    animator->SetKeepAnimatorStateOnDisable(true);
    animator->SetBool("hasBall", true);
    Frames(1, kFrame);
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    Frames(1, kFrame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hold"));
}

class AnimatorDataTest : public vtest::EngineTest {};

TEST_F(AnimatorDataTest, ControllersComeFromTheDataFolderAndFaultsAreReported) {
    _folder.Write("data/animators/Tree.json", R"({
      "parameters": [{"name": "wave", "type": "trigger"}],
      "states": [{"name": "Still"}, {"name": "Wave", "length": 0.2}],
      "transitions": [{"from": "Still", "to": "Wave", "conditions": [{"parameter": "wave"}]},
                      {"from": "Wave", "to": "Nowhere", "exitTime": 1},
                      {"from": "Wave", "to": "Still"}]
    })");
    _folder.Write("data/animators/Broken.json", R"({"states": []})");
    engine::Application::SetDataPath((_folder.path() / "data").string());

    auto tree = AnimatorController::Load("Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->states().size(), 2u);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "names a state that does not exist"));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "has neither conditions nor an exit time"));
    EXPECT_EQ(AnimatorController::Load("Tree"), tree) << "read once per engine";

    EXPECT_EQ(AnimatorController::Load("Broken"), nullptr);
    EXPECT_EQ(AnimatorController::Load("Missing"), nullptr);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "'Missing' not found"));
}

TEST_F(AnimatorDataTest, TemplateFieldsNameOrInlineTheController) {
    AnimatorController::Register("Throw", ThrowController());
    engine::Templates::Register("Skins/Named", Json::parse(R"({
      "name": "Named", "components": [{"type": "Animator", "fields": {"controller": "Throw", "speed": 1.5}}]
    })"));
    GameObject* named = engine::Templates::Instantiate("Skins/Named", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(named, nullptr);
    auto* animator = named->GetComponent<Animator>();
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController()->name(), "Throw");
    EXPECT_FLOAT_EQ(animator->speed(), 1.5f);

    engine::Templates::Register("Skins/Inline", Json::parse(R"({
      "name": "Inline", "components": [{"type": "Animator", "fields": {"controller": {"states": [{"name": "Only"}]}}}]
    })"));
    GameObject* inlined = engine::Templates::Instantiate("Skins/Inline", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    GameObject* copy = engine::Templates::Instantiate(inlined);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_TRUE(copied->hasController()) << "an inline controller survives copying the object";
    EXPECT_TRUE(copied->GetCurrentAnimatorStateInfo(0).IsName("Only"));
}

TEST_F(AnimatorDataTest, NumbersOutOfRangeAreReportedAndTheDefaultsKept) {
    struct Case {
        const char* name;
        const char* description;
        const char* error;
    };
    const Case cases[] = {
        {"huge int default", R"({"parameters": [{"name": "n", "type": "int", "default": 1e20}], "states": [{"name": "A"}]})",
         "\"default\" 1e+20 is not a whole number"},
        {"fraction int default",
         R"({"parameters": [{"name": "n", "type": "int", "default": 2.75}], "states": [{"name": "A"}]})",
         "\"default\" 2.75 is not a whole number"},
        {"wide int default",
         R"({"parameters": [{"name": "n", "type": "int", "default": 4294967301}], "states": [{"name": "A"}]})",
         "\"default\" 4294967301 is not a whole number"},
        {"huge float default",
         R"({"parameters": [{"name": "n", "type": "float", "default": 1e300}], "states": [{"name": "A"}]})",
         "is out of the float range"},
        {"huge event int",
         R"({"states": [{"name": "A", "events": [{"function": "F", "time": 0, "int": 1e20}]}]})",
         "\"int\" 1e+20 is not a whole number"},
        {"huge speed", R"({"states": [{"name": "A", "speed": -1e39}]})", "\"speed\" -1e+39 is out of the float range"},
    };
    for (const Case& c : cases) {
        vtest::LogRecorder log;
        auto controller = AnimatorController::FromJson(Json::parse(c.description), c.name, "animators/Bad.json");
        ASSERT_NE(controller, nullptr) << c.name;
        for (const auto& parameter : controller->parameters()) {
            EXPECT_EQ(parameter.defaultInt, 0) << c.name;
            EXPECT_EQ(parameter.defaultFloat, 0.0f) << c.name;
        }
        for (const auto& state : controller->states()) {
            EXPECT_EQ(state.speed, 1.0f) << c.name;
            for (const auto& event : state.events) {
                EXPECT_EQ(event.intParameter, 0) << c.name;
            }
        }
        EXPECT_TRUE(vtest::AnyContains(log.errors(), std::string("animators/Bad.json: ") )) << c.name;
        EXPECT_TRUE(vtest::AnyContains(log.errors(), c.error)) << c.name << ": " << ::testing::PrintToString(log.errors());
    }
}

TEST_F(AnimatorTest, ATinyLoopingClipAtAHugeSpeedFiresABoundedNumberOfEvents) {
    AnimatorController::Register("Blur", Json::parse(R"({
      "states": [{"name": "Spin", "length": 1e-40, "loop": true, "speed": 1e30,
                  "events": [{"time": 0.0, "function": "ThrowFinishedEvent"}]}]
    })"));
    ASSERT_TRUE(animator->LoadRuntimeAnimatorController("Blur"));
    Frames(5, kFrame);
    EXPECT_FALSE(receiver->finished.empty());
    EXPECT_LE(receiver->finished.size(), 5u * 10001u + 1u) << "at most the step's loop cap per frame";
}

} // namespace
