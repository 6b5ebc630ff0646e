#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "kestrel/core/Service.h"
#include "kestrel/core/Singleton.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::Object;

class ScoreManager : public kestrel::Service<ScoreManager> {};

// A manager whose creation work relies on reaching itself through the slot.
class SelfReachingManager : public kestrel::Service<SelfReachingManager> {
public:
    bool reachedItself = false;

protected:
    void Register() override {
        Service::Register();
        reachedItself = Service<SelfReachingManager>::Instance() == this;
    }
};

// Its destruction step leaves the slot as it is.
class ForgetfulManager : public kestrel::Service<ForgetfulManager> {
protected:
    void Unregister() override {}
};

class ServiceTest : public vtest::EngineTest {};

TEST_F(ServiceTest, InstanceWithoutAServiceLogsOneExactLinePerCallAndGivesNull) {
    Frames(7);
    EXPECT_FALSE(kestrel::Service<ScoreManager>::IsValid());
    EXPECT_TRUE(_log.empty()) << "IsValid never logs";

    EXPECT_EQ(kestrel::Service<ScoreManager>::Instance(), nullptr);
    ASSERT_EQ(_log.errors().size(), 1u);
    EXPECT_EQ(_log.errors()[0], "7 KIBRA_COMMON: Service is null! (anonymous namespace)::ScoreManager");

    EXPECT_EQ(kestrel::Service<ScoreManager>::Instance(), nullptr);
    EXPECT_EQ(_log.errors().size(), 2u);
}

TEST_F(ServiceTest, CreationFillsTheSlotAndDestructionEmptiesIt) {
    auto* manager = GameObject::Create("Scores")->AddComponent<ScoreManager>();
    EXPECT_TRUE(kestrel::Service<ScoreManager>::IsValid());
    EXPECT_EQ(kestrel::Service<ScoreManager>::Instance(), manager);

    Object::Destroy(manager->gameObject());
    Frames(1);
    EXPECT_FALSE(kestrel::Service<ScoreManager>::IsValid());
    EXPECT_EQ(kestrel::Service<ScoreManager>::Instance(), nullptr);
    EXPECT_EQ(_log.errors().size(), 1u);
}

TEST_F(ServiceTest, LaterInstanceWinsAndDestroyingTheEarlierOneStillEmptiesTheSlot) {
    auto* first = GameObject::Create("First")->AddComponent<ScoreManager>();
    auto* second = GameObject::Create("Second")->AddComponent<ScoreManager>();
    EXPECT_EQ(kestrel::Service<ScoreManager>::Instance(), second);
    EXPECT_TRUE(_log.empty()) << "replacing an occupant is silent";

    Object::Destroy(first->gameObject());
    Frames(1);
    ASSERT_TRUE(engine::IsAlive(second));
    EXPECT_FALSE(kestrel::Service<ScoreManager>::IsValid());
    EXPECT_EQ(kestrel::Service<ScoreManager>::Instance(), nullptr);
    EXPECT_EQ(_log.errors().size(), 1u);
}

TEST_F(ServiceTest, ObjectCreatedInactiveRegistersOnFirstActivation) {
    GameObject* object = GameObject::Create("Dormant");
    object->SetActive(false);
    object->AddComponent<ScoreManager>();
    EXPECT_FALSE(kestrel::Service<ScoreManager>::IsValid());
    object->SetActive(true);
    EXPECT_TRUE(kestrel::Service<ScoreManager>::IsValid());
}

TEST_F(ServiceTest, DestroyedOccupantWhoseSlotWasNotClearedReadsAsAbsent) {
    auto* manager = GameObject::Create("Forgetful")->AddComponent<ForgetfulManager>();
    EXPECT_TRUE(kestrel::Service<ForgetfulManager>::IsValid());
    Object::Destroy(manager->gameObject());
    Frames(1);
    EXPECT_FALSE(kestrel::Service<ForgetfulManager>::IsValid());
    EXPECT_EQ(kestrel::Service<ForgetfulManager>::Instance(), nullptr);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Service is null!"));
}

TEST_F(ServiceTest, DerivedCreationStepCanReachItselfAfterTheBaseStep) {
    auto* manager = GameObject::Create("Self")->AddComponent<SelfReachingManager>();
    EXPECT_TRUE(manager->reachedItself);
    EXPECT_TRUE(_log.errors().empty());
}

struct Counter {
    Counter() { ++constructed; }
    static inline int constructed = 0;
    int value = 0;
};

TEST(Singleton, IsMadeOnFirstUseAndKeptAfterwards) {
    EXPECT_EQ(Counter::constructed, 0);
    kestrel::Singleton<Counter>::Instance().value = 5;
    EXPECT_EQ(Counter::constructed, 1);
    EXPECT_EQ(kestrel::Singleton<Counter>::Instance().value, 5);
    EXPECT_EQ(&kestrel::Singleton<Counter>::Instance(), &kestrel::Singleton<Counter>::Instance());
    EXPECT_EQ(Counter::constructed, 1);
}

} // namespace
