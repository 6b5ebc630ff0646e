#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/HelperClasses/ObjectPool.h"
#include "game/HelperClasses/SimpleTemplatePool.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using virel::ObjectPool;
using virel::SimpleTemplatePool;

// Each test gets its own closed pool type, because the pool's list is static for the run.
// Copies are made through the component factories, so the types register.
template <int N>
class Cage : public engine::Component {};
ENGINE_REGISTER_COMPONENT_AS(Cage<1>, FoundationCage1);
ENGINE_REGISTER_COMPONENT_AS(Cage<2>, FoundationCage2);
ENGINE_REGISTER_COMPONENT_AS(Cage<3>, FoundationCage3);
ENGINE_REGISTER_COMPONENT_AS(Cage<4>, FoundationCage4);

class Pools : public vtest::EngineTest {
protected:
    template <typename T>
    T* MakeTemplate(const char* name) {
        return GameObject::Create(name)->AddComponent<T>();
    }
    template <typename T>
    int LiveCopies() {
        return static_cast<int>(engine::FindObjectsOfType<T>(true).size());
    }
};

TEST_F(Pools, InitAddsTheFullCountWhenThePoolIsShort) {
    using C = Cage<1>;
    C* original = MakeTemplate<C>("Cage");
    SimpleTemplatePool<C>::Init(original, 3);
    EXPECT_EQ(SimpleTemplatePool<C>::Count(), 3);
    SimpleTemplatePool<C>::Init(original, 5);
    EXPECT_EQ(SimpleTemplatePool<C>::Count(), 8) << "the full count, not the difference";
    SimpleTemplatePool<C>::Init(original, 8);
    SimpleTemplatePool<C>::Init(original, 2);
    EXPECT_EQ(SimpleTemplatePool<C>::Count(), 8);
    EXPECT_EQ(LiveCopies<C>(), 9);
    for (C* copy : engine::FindObjectsOfType<C>(true)) {
        if (copy != original) {
            EXPECT_FALSE(copy->gameObject()->activeSelf()) << "pooled copies are inactive";
        }
    }
}

TEST_F(Pools, GetInstanceOnAnEmptyPoolMakesOneActiveCopy) {
    using C = Cage<2>;
    SimpleTemplatePool<C>::Init(MakeTemplate<C>("Cage"), 0);
    C* copy = SimpleTemplatePool<C>::GetInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    EXPECT_EQ(SimpleTemplatePool<C>::Count(), 0);
    EXPECT_EQ(LiveCopies<C>(), 2);
    EXPECT_EQ(copy->gameObject()->name(), "Cage(Clone)");
}

TEST_F(Pools, CopiesComeBackLastInFirstOut) {
    using C = Cage<3>;
    SimpleTemplatePool<C>::Init(MakeTemplate<C>("Cage"), 0);
    C* a = SimpleTemplatePool<C>::GetInstance();
    C* b = SimpleTemplatePool<C>::GetInstance();
    SimpleTemplatePool<C>::ReturnInstance(a);
    SimpleTemplatePool<C>::ReturnInstance(b);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(SimpleTemplatePool<C>::GetInstance(), b);
    EXPECT_EQ(SimpleTemplatePool<C>::GetInstance(), a);

    SimpleTemplatePool<C>::ReturnInstance(a);
    SimpleTemplatePool<C>::RemoveFromPool(a);
    EXPECT_EQ(SimpleTemplatePool<C>::Count(), 0);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "RemoveFromPool leaves the copy alone";
}

TEST_F(Pools, WithoutATemplateNothingIsMade) {
    using C = Cage<4>;
    EXPECT_EQ(SimpleTemplatePool<C>::GetInstance(), nullptr);
    EXPECT_EQ(_log.errors().size(), 1u);
}

class Spark : public engine::Component {};
class Smoke : public engine::Component {};
ENGINE_REGISTER_COMPONENT_AS(Spark, FoundationSpark);
ENGINE_REGISTER_COMPONENT_AS(Smoke, FoundationSmoke);

TEST_F(Pools, SpawningFromATemplateWithoutAPoolMakesNewObjectsThatRecyclingDestroys) {
    Spark* original = MakeTemplate<Spark>("Spark");
    Spark* first = ObjectPool::Spawn(original, glm::vec3(1, 2, 3));
    Spark* second = ObjectPool::Spawn(original);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->transform()->position(), glm::vec3(1, 2, 3));
    engine::Ref<Spark> held(first);
    ObjectPool::Recycle(first);
    Frames(1);
    EXPECT_FALSE(held);
    EXPECT_EQ(ObjectPool::Count(original), 0);
}

TEST_F(Pools, ARecycledInstanceIsReusedAtItsNewPose) {
    Spark* original = MakeTemplate<Spark>("Spark");
    ObjectPool::CreatePool(original);
    Spark* spawned = ObjectPool::Spawn(original, glm::vec3(1, 0, 1));
    ObjectPool::Recycle(spawned);
    EXPECT_EQ(ObjectPool::Count(original), 1);
    EXPECT_FALSE(spawned->gameObject()->activeSelf());
    EXPECT_EQ(spawned->transform()->parent(), ObjectPool::instance()->transform());
    EXPECT_EQ(ObjectPool::instance()->gameObject()->name(), "_ObjectPool");

    const glm::quat turned = engine::EulerToQuat(glm::vec3(0, 90, 0));
    Spark* again = ObjectPool::Spawn(original, glm::vec3(4, 0, 6), turned);
    EXPECT_EQ(again, spawned);
    EXPECT_TRUE(again->gameObject()->activeInHierarchy());
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(again->transform()->position(), glm::vec3(4, 0, 6));
    EXPECT_NEAR(glm::dot(again->transform()->rotation(), turned), 1.0f, 1e-5f);
    EXPECT_EQ(ObjectPool::Count(original), 0);
}

TEST_F(Pools, TheLastRecycledInstanceIsReusedFirst) {
    Spark* original = MakeTemplate<Spark>("Spark");
    ObjectPool::CreatePool(original);
    Spark* a = ObjectPool::Spawn(original);
    Spark* b = ObjectPool::Spawn(original);
    virel::ObjectPoolExtensions::Recycle(a);
    virel::ObjectPoolExtensions::Recycle(b);
    EXPECT_EQ(virel::ObjectPoolExtensions::Spawn(original), b);
    EXPECT_EQ(ObjectPool::Count(original), 1);
}

TEST_F(Pools, IdleInstancesDestroyedElsewhereAreSkipped) {
    Spark* original = MakeTemplate<Spark>("Spark");
    ObjectPool::CreatePool(original);
    Spark* a = ObjectPool::Spawn(original);
    ObjectPool::Recycle(a);
    engine::Object::Destroy(a->gameObject());
    Frames(1);
    Spark* fresh = ObjectPool::Spawn(original);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(engine::IsAlive(fresh));
    EXPECT_TRUE(fresh->gameObject()->activeInHierarchy());
    ObjectPool::Recycle(fresh);
    EXPECT_EQ(ObjectPool::Count(original), 1) << "the new instance is recorded and pools";
}

TEST_F(Pools, RecyclingAnIdleInstanceAgainChangesNothing) {
    Spark* original = MakeTemplate<Spark>("Spark");
    ObjectPool::CreatePool(original);
    Spark* spawned = ObjectPool::Spawn(original);
    ObjectPool::Recycle(spawned);
    ObjectPool::Recycle(spawned);
    EXPECT_EQ(ObjectPool::Count(original), 1);
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "already idle"));

    Spark* reused = ObjectPool::Spawn(original);
    EXPECT_EQ(reused, spawned);
    engine::Ref<Spark> held(reused);
    Frames(1);
    EXPECT_TRUE(held) << "the instance handed out is not queued for destruction";
    EXPECT_TRUE(held->gameObject()->activeInHierarchy());
    EXPECT_EQ(ObjectPool::Count(original), 0);
}

TEST_F(Pools, PoolsAreKeptApartPerTemplateAndType) {
    Spark* sparks = MakeTemplate<Spark>("Spark");
    Smoke* smoke = MakeTemplate<Smoke>("Smoke");
    ObjectPool::CreatePool(sparks);
    ObjectPool::CreatePool(smoke);
    ObjectPool::Recycle(ObjectPool::Spawn(sparks));
    EXPECT_EQ(ObjectPool::Count(sparks), 1);
    EXPECT_EQ(ObjectPool::Count(smoke), 0);
    Smoke* puff = ObjectPool::Spawn(smoke);
    EXPECT_EQ(puff->gameObject()->name(), "Smoke(Clone)");
}

TEST_F(Pools, RecyclingNothingDoesNothingAndClearForgetsThePools) {
    ObjectPool::Recycle(static_cast<Spark*>(nullptr));
    Spark* original = MakeTemplate<Spark>("Spark");
    ObjectPool::CreatePool(original);
    Spark* idle = ObjectPool::Spawn(original);
    ObjectPool::Recycle(idle);
    ObjectPool::Clear();
    EXPECT_EQ(ObjectPool::Count(original), 0);
    EXPECT_FALSE(idle->gameObject()->activeSelf());
    EXPECT_EQ(idle->transform()->parent(), ObjectPool::instance()->transform());
    Spark* next = ObjectPool::Spawn(original);
    EXPECT_NE(next, idle) << "after Clear the template no longer pools";
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(Pools, ThePoolGoesWithItsSceneAndANewOneIsMade) {
    engine::SceneManager::RegisterBuilder("Empty", [](engine::Scene&) {});
    ObjectPool* first = ObjectPool::instance();
    engine::SceneManager::LoadScene("Empty");
    Frames(1);
    ObjectPool* second = ObjectPool::instance();
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(engine::IsAlive(second));
    EXPECT_EQ(second->gameObject()->scene(), engine::SceneManager::GetActiveScene());
    (void)first;
    engine::SceneManager::UnregisterBuilder("Empty");
}

} // namespace
