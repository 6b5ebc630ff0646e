#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using vtest::HookRecorder;
using vtest::SharedJournal;

class Lifecycle : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SharedJournal().Clear();
        SceneManager::RegisterBuilder("HookScene", [](engine::Scene& scene) {
            auto* a = GameObject::Create("A", &scene)->AddComponent<HookRecorder>();
            a->label = "a";
            auto* b = GameObject::Create("B", &scene)->AddComponent<HookRecorder>();
            b->label = "b";
            auto* first = GameObject::Create("First", &scene)->AddComponent<HookRecorder>();
            first->label = "first";
            first->priority = -10;
        });
        SceneManager::RegisterBuilder("Empty", [](engine::Scene&) {});
    }
    void TearDown() override {
        SceneManager::UnregisterBuilder("HookScene");
        SceneManager::UnregisterBuilder("Empty");
        EngineTest::TearDown();
    }
};

TEST_F(Lifecycle, SceneLoadWakesEverythingBeforeAnyStartAndHonoursPriority) {
    SceneManager::LoadScene("HookScene");
    EXPECT_TRUE(SharedJournal().lines.empty()) << "a load completes at the next frame boundary";
    Frames(1);
    const auto& j = SharedJournal();
    ASSERT_GE(j.IndexOf("first.Awake"), 0);
    EXPECT_LT(j.IndexOf("first.Awake"), j.IndexOf("a.Awake"));
    EXPECT_LT(j.IndexOf("a.Awake"), j.IndexOf("a.OnEnable"));
    EXPECT_LT(j.IndexOf("a.OnEnable"), j.IndexOf("b.Awake"));
    EXPECT_LT(j.IndexOf("b.OnEnable"), j.IndexOf("a.Start"));
    EXPECT_LT(j.IndexOf("a.Start"), j.IndexOf("a.Update"));
    EXPECT_LT(j.IndexOf("b.Update"), j.IndexOf("a.LateUpdate"));
    EXPECT_EQ(j.Count("a.Start"), 1);
    Frames(2);
    EXPECT_EQ(j.Count("a.Start"), 1);
    EXPECT_EQ(j.Count("a.Update"), 3);
}

TEST_F(Lifecycle, SingleLoadDisablesThenDestroysTheOldScene) {
    SceneManager::LoadScene("HookScene");
    Frames(1);
    SharedJournal().Clear();
    SceneManager::LoadScene("Empty");
    Frames(1);
    const auto& j = SharedJournal();
    EXPECT_EQ(j.Count("a.OnDisable"), 1);
    EXPECT_EQ(j.Count("a.OnDestroy"), 1);
    EXPECT_LT(j.IndexOf("a.OnDisable"), j.IndexOf("a.OnDestroy"));
    EXPECT_EQ(j.Count("a.Update"), 0);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    GameObject* object = GameObject::Create("Sleeper");
    object->SetActive(false);
    object->AddComponent<HookRecorder>()->label = "s";
    Frames(2);
    EXPECT_TRUE(SharedJournal().lines.empty());
    object->SetActive(true);
    EXPECT_EQ(SharedJournal().IndexOf("s.Awake"), 0);
    EXPECT_EQ(SharedJournal().IndexOf("s.OnEnable"), 1);
    Frames(1);
    EXPECT_EQ(SharedJournal().Count("s.Start"), 1);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(SharedJournal().Count("s.Awake"), 1);
    EXPECT_EQ(SharedJournal().Count("s.OnDisable"), 1);
    EXPECT_EQ(SharedJournal().Count("s.OnEnable"), 2);
}

TEST_F(Lifecycle, ParentDeactivationReachesOnlyActiveChildren) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    GameObject* sleeping = GameObject::Create("Sleeping");
    child->transform()->SetParent(parent->transform());
    sleeping->transform()->SetParent(parent->transform());
    sleeping->SetActive(false);
    child->AddComponent<HookRecorder>("c");
    sleeping->AddComponent<HookRecorder>("z");
    parent->SetActive(false);
    EXPECT_EQ(SharedJournal().Count("c.OnDisable"), 1);
    EXPECT_EQ(SharedJournal().Count("z.OnDisable"), 0);
    parent->SetActive(true);
    EXPECT_EQ(SharedJournal().Count("c.OnEnable"), 2);
    EXPECT_EQ(SharedJournal().Count("z.Awake"), 0) << "a child inactive itself stays asleep";
}

// Destroys, from one of its own hooks, what is still to come in the same switch.
class Wrecker : public engine::Component {
public:
    engine::Object* victim = nullptr;
    void OnEnable() override { Wreck(); }
    void OnDisable() override { Wreck(); }

private:
    void Wreck() {
        if (victim != nullptr) {
            engine::Object* target = victim;
            victim = nullptr;
            engine::Object::DestroyImmediate(target);
        }
    }
};

TEST_F(Lifecycle, WhatAHookDestroysMidSwitchIsNotReachedAgain) {
    for (const bool switchingOff : {true, false}) {
        SCOPED_TRACE(switchingOff ? "switching off" : "switching on");
        SharedJournal().Clear();
        GameObject* object = GameObject::Create("Object");
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(object->transform());
        if (!switchingOff) {
            object->SetActive(false);
        }
        auto* wrecker = object->AddComponent<Wrecker>();
        auto* later = object->AddComponent<HookRecorder>("later");
        child->AddComponent<HookRecorder>("child");
        SharedJournal().Clear();
        // A later component of the same object, then the whole branch below it.
        wrecker->victim = later;
        object->SetActive(!switchingOff);
        EXPECT_EQ(SharedJournal().Count("later.OnDestroy"), switchingOff ? 1 : 0);
        EXPECT_EQ(SharedJournal().Count(switchingOff ? "later.OnDisable" : "later.OnEnable"),
                  switchingOff ? 1 : 0) << "a destroyed component is switched once, by its destruction";
        EXPECT_EQ(SharedJournal().Count(switchingOff ? "child.OnDisable" : "child.OnEnable"), 1);

        SharedJournal().Clear();
        wrecker->victim = child;
        object->SetActive(switchingOff);
        EXPECT_EQ(SharedJournal().Count(switchingOff ? "child.OnEnable" : "child.OnDisable"),
                  switchingOff ? 0 : 1);
        engine::Object::DestroyImmediate(object);
    }
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdateButKeepsItsObject) {
    auto* recorder = GameObject::Create("R")->AddComponent<HookRecorder>();
    recorder->label = "r";
    Frames(1);
    recorder->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(SharedJournal().Count("r.Update"), 1);
    EXPECT_EQ(SharedJournal().Count("r.OnDisable"), 1);
    EXPECT_TRUE(recorder->gameObject()->activeInHierarchy());
    recorder->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(SharedJournal().Count("r.Update"), 2);
    EXPECT_EQ(SharedJournal().Count("r.Start"), 1);
}

TEST_F(Lifecycle, FixedStepsFollowFixedDeltaTimeAndTimeScale) {
    auto* recorder = GameObject::Create("R")->AddComponent<HookRecorder>();
    recorder->label = "r";
    engine::Time::SetFixedDeltaTime(0.02f);
    eng().RunFrames(50, 0.02f);
    EXPECT_EQ(SharedJournal().Count("r.FixedUpdate"), 50);
    engine::Time::SetTimeScale(0.0f);
    eng().RunFrames(10, 0.02f);
    EXPECT_EQ(SharedJournal().Count("r.FixedUpdate"), 50) << "time scale 0 stops fixed steps";
    EXPECT_EQ(SharedJournal().Count("r.Update"), 60);
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(0.0f);
    eng().RunFrames(10, 0.02f);
    EXPECT_EQ(SharedJournal().Count("r.FixedUpdate"), 50) << "a fixed step of 0 means none";
}

} // namespace
