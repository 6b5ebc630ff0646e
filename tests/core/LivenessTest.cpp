#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::Object;
using engine::Ref;
using vtest::HookRecorder;
using vtest::SharedJournal;

class Liveness : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SharedJournal().Clear();
    }
};

struct IMarker {
    virtual ~IMarker() = default;
    virtual int Mark() const = 0;
};

class Marked : public engine::Component, public IMarker {
public:
    int Mark() const override { return 7; }
};

TEST_F(Liveness, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* object = GameObject::Create("Doomed");
    auto* recorder = object->AddComponent<HookRecorder>();
    recorder->label = "d";
    Ref<GameObject> objectRef(object);
    Ref<HookRecorder> componentRef(recorder);
    Frames(1);
    Object::Destroy(object);
    EXPECT_TRUE(objectRef) << "still there for the rest of the frame";
    EXPECT_TRUE(object->IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef.get(), nullptr);
    EXPECT_TRUE(componentRef == nullptr);
    EXPECT_EQ(SharedJournal().Count("d.OnDestroy"), 1);
    EXPECT_EQ(SharedJournal().Count("d.Update"), 2) << "Update still ran in the frame of the Destroy call";
}

TEST_F(Liveness, DestroyingAParentKillsEveryHandleBelowIt) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    GameObject* grandchild = GameObject::Create("Grandchild");
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    Ref<GameObject> childRef(child);
    Ref<IMarker> markerRef(grandchild->AddComponent<Marked>());
    ASSERT_TRUE(markerRef);
    EXPECT_EQ(markerRef->Mark(), 7);
    Object::Destroy(child);  // destroyed twice in one frame: once through the parent
    Object::Destroy(parent);
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(eng().liveObjectCount(), 0u);
}

TEST_F(Liveness, DestroyImmediateAndDelayedDestroy) {
    GameObject* now = GameObject::Create("Now");
    Ref<GameObject> nowRef(now);
    Object::DestroyImmediate(now);
    EXPECT_FALSE(nowRef);

    GameObject* later = GameObject::Create("Later");
    Ref<GameObject> laterRef(later);
    Object::Destroy(later, 0.5f);
    eng().RunFrames(20, 0.02f);
    EXPECT_TRUE(laterRef);
    eng().RunFrames(6, 0.02f);
    EXPECT_FALSE(laterRef);
}

TEST_F(Liveness, ComponentDestroyLeavesItsObject) {
    GameObject* object = GameObject::Create("Holder");
    auto* recorder = object->AddComponent<HookRecorder>();
    recorder->label = "h";
    Object::Destroy(recorder);
    EXPECT_EQ(object->GetComponent<HookRecorder>(), nullptr) << "a pending destroy is not found any more";
    Frames(1);
    EXPECT_TRUE(engine::IsAlive(object));
    EXPECT_EQ(object->components().size(), 0u);
    EXPECT_EQ(SharedJournal().Count("h.OnDestroy"), 1);
}

TEST_F(Liveness, InterfaceLookupFindsImplementers) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    child->AddComponent<Marked>();
    EXPECT_EQ(root->GetComponent<IMarker>(), nullptr);
    ASSERT_NE(root->GetComponentInChildren<IMarker>(), nullptr);
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<IMarker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<IMarker>(true), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<Marked>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<Marked>(true), nullptr);
}

} // namespace
