// Effect pools: reuse order, growth, double release, missing templates,
// destroyed entries, self-return of particle effects and the shared pools.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/Core/Poolers/ParticleSystemPooler.h"
#include "game/Core/Poolers/Pool.h"
#include "tests/support/TestSupport.h"

namespace virel {
namespace {

using Effect = engine::ParticleSystem;

// Follows effect instances as they leave a pool, come back and are reused, first through Pool
// directly and then through PoolManager. A pool hands out from the front of its queue and puts
// releases at the back; the instance's ParticleSystemPooler releases it once its particles have
// stopped. The one-shot template registered here makes that return happen within a few frames.
// Templates live in a shared cache, so TearDown clears it before the engine goes down.
class PoolTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A short one-shot effect that returns to its pool once its particles die.
        engine::Templates::Register("test/Spark", *engine::ParseJson(R"({
            "name": "Spark",
            "components": [
                {"type": "ParticleSystem", "fields": {
                    "main": {"duration": 0.1, "loop": false, "startLifetime": 0.1, "playOnAwake": true},
                    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 3}]}}},
                {"type": "ParticleSystemPooler"}
            ]})"));
    }
    void TearDown() override {
        engine::Templates::ClearCache();
        EngineTest::TearDown();
    }
};

// glm takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

TEST_F(PoolTest, InitMakesInactiveInstancesThatSpawnOldestFirstAndTheQueueGrows) {
    Pool<Effect> pool("test/Spark", 2);
    pool.Init();
    EXPECT_EQ(pool.QueuedCount(), 2);

    Effect* first = pool.SpawnFromPool({1, 0, 2}, kIdentity);
    Effect* second = pool.SpawnFromPool({3, 0, 4}, kIdentity);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(pool.QueuedCount(), 0);

    Effect* third = pool.SpawnFromPool({0, 0, 0}, kIdentity);  // all out: a new one
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);

    // Released in the opposite order to spawning, so that a queue and a stack give different
    // answers: last in, first out would return first here.
    pool.ReleaseToPool(second);
    pool.ReleaseToPool(first);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(pool.SpawnFromPool({0, 0, 0}, kIdentity), second);  // first released, first reused
    EXPECT_EQ(pool.SpawnFromPool({5, 0, 5}, kIdentity), first);
    // A reused instance is placed anew and does not keep its old position.
    EXPECT_EQ(first->transform()->position(), glm::vec3(5, 0, 5));
}

TEST_F(PoolTest, AnInstanceReleasedTwiceIsHandedOutOnce) {
    Pool<Effect> pool("test/Spark", 1);
    pool.Init();
    Effect* effect = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    pool.ReleaseToPool(effect);
    // Ignored, because the instance is already queued. A second entry would make both spawns below
    // return the same object, and two effects would fight over it.
    pool.ReleaseToPool(effect);
    EXPECT_EQ(pool.QueuedCount(), 1);

    Effect* a = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    Effect* b = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    EXPECT_EQ(a, effect);
    EXPECT_NE(b, effect);  // one object is never out twice
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(PoolTest, PoolWithoutTemplateMakesNothingAndSpawnsNothing) {
    Pool<Effect> pool;
    EXPECT_FALSE(pool.HasTemplate());
    // Having no template is allowed, so designers can leave a pool empty. Init then stays silent,
    // and the error comes only when something is spawned.
    EXPECT_TRUE(pool.TemplateIsValid());
    pool.Init();
    EXPECT_EQ(pool.QueuedCount(), 0);
    EXPECT_EQ(pool.SpawnFromPool({0, 0, 0}, kIdentity), nullptr);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "that has no template"));
}

TEST_F(PoolTest, DestroyedQueuedInstancesAreLoggedAndSkipped) {
    Pool<Effect> pool("test/Spark", 2);
    pool.Init();
    Effect* doomed = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    Effect* kept = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    pool.ReleaseToPool(doomed);
    pool.ReleaseToPool(kept);
    // Immediate, so the front entry of the queue is already dead at the next spawn, without a
    // frame in between.
    engine::Object::DestroyImmediate(doomed->gameObject());

    EXPECT_EQ(pool.SpawnFromPool({0, 0, 0}, kIdentity), kept);
    EXPECT_TRUE(vtest::AnyContains(
        _log.errors(),
        "The pool for test/Spark had a null reference. Check if the particle system is set to OnStop:Destroy"));
    // One spawn used up both entries: the dead one was dropped and the live one handed out.
    EXPECT_EQ(pool.QueuedCount(), 0);
}

TEST_F(PoolTest, ParticleEffectReturnsToItsPoolWhenItsParticlesStop) {
    Pool<Effect> pool("test/Spark", 1);
    pool.Init();
    Effect* effect = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    // About 0.03 s, less than the 0.1 s the particles live.
    Frames(2);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    EXPECT_EQ(pool.QueuedCount(), 0);
    Frames(30);  // half a second: well past the burst's lifetime
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(pool.QueuedCount(), 1);
    EXPECT_EQ(pool.SpawnFromPool({0, 0, 0}, kIdentity), effect);
}

TEST_F(PoolTest, PoolerOutlivingItsPoolDoesNothing) {
    // Declared outside the block because the object outlives the pool, which is gone before the
    // particles stop.
    Effect* effect = nullptr;
    {
        Pool<Effect> pool("test/Spark", 1);
        pool.Init();
        effect = pool.SpawnFromPool({0, 0, 0}, kIdentity);
    }
    Frames(30);
    // The pooler sees a null pool instead of a dangling pointer. With nothing to return to, the
    // effect is left active.
    EXPECT_EQ(effect->gameObject()->GetComponent<ParticleSystemPooler>()->GetPool(), nullptr);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
}

TEST_F(PoolTest, TemplateWithoutPoolerIsReportedInvalid) {
    engine::Templates::Register("test/Bare", *engine::ParseJson(R"({"name": "Bare",
        "components": [{"type": "ParticleSystem"}]})"));
    // A template needs a ParticleSystemPooler beside its ParticleSystem; without one its instances
    // would not return on their own.
    EXPECT_FALSE(Pool<Effect>("test/Bare").TemplateIsValid());
    EXPECT_TRUE(Pool<Effect>("test/Spark").TemplateIsValid());
}

TEST_F(PoolTest, PoolManagerFillsItsDesignerPoolsAtStart) {
    engine::Templates::Register("test/PoolManager", *engine::ParseJson(R"({"name": "Pools",
        "components": [{"type": "PoolManager", "fields": {
            "PawnKnockedOutVfx": {"_template": "test/Spark", "_size": 3},
            "HitGroundVfx": {"_template": "test/Spark"}}}]})"));
    engine::Templates::Instantiate("test/PoolManager", glm::vec3(0.0f), kIdentity);
    // The pools are filled when the manager starts, which takes a frame.
    Frames(1);
    ASSERT_TRUE(kestrel::Service<PoolManager>::IsValid());
    PoolManager* pools = kestrel::Service<PoolManager>::Instance();
    EXPECT_EQ(pools->PawnKnockedOutVfx().QueuedCount(), 3);
    // No _size is given, so the default applies. Both pools use the same template but keep
    // separate queues.
    EXPECT_EQ(pools->HitGroundVfx().QueuedCount(), Pool<Effect>::kDefaultSize);
    // A pool the template does not mention stays without a template and makes no instances.
    EXPECT_FALSE(pools->HitGroundVfxGentle().HasTemplate());
    EXPECT_EQ(pools->HitGroundVfxGentle().QueuedCount(), 0);
    EXPECT_NE(pools->PawnKnockedOutVfx().SpawnFromPool({2, 0, 2}, kIdentity), nullptr);
}

} // namespace
} // namespace virel
