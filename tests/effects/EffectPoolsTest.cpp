// The match's shared effect pools as shipped: every pool is filled ahead, and
// effects spawned over and over go back by themselves without the pools or
// the scene growing.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/ParticleSystem.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::PoolManager;

class EffectPools : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}));
        ASSERT_TRUE(kestrel::Service<PoolManager>::IsValid());
        pools = kestrel::Service<PoolManager>::Instance();
    }
    PoolManager* pools = nullptr;
};

TEST_F(EffectPools, EveryPoolIsFilledAheadWithVisibleEffects) {
    using Getter = PoolManager::EffectPool& (PoolManager::*)();
    const std::pair<const char*, Getter> all[] = {
        {"DamagePlayerTeamVfx", &PoolManager::DamagePlayerTeamVfx}, {"DamageAITeamVfx", &PoolManager::DamageAITeamVfx},
        {"PassPlayerTeamVfx", &PoolManager::PassPlayerTeamVfx},     {"PassAITeamVfx", &PoolManager::PassAITeamVfx},
        {"NonDamagePawnBounceVfx", &PoolManager::NonDamagePawnBounceVfx}, {"DeflectVfx", &PoolManager::DeflectVfx},
        {"HitGroundVfx", &PoolManager::HitGroundVfx},               {"HitGroundVfxGentle", &PoolManager::HitGroundVfxGentle},
        {"HitInvisibleWallVfx", &PoolManager::HitInvisibleWallVfx}, {"PawnKnockedOutVfx", &PoolManager::PawnKnockedOutVfx},
        {"KnockBackImpactVfx", &PoolManager::KnockBackImpactVfx},
    };
    for (const auto& [name, get] : all) {
        SCOPED_TRACE(name);
        PoolManager::EffectPool& pool = (pools->*get)();
        ASSERT_TRUE(pool.HasTemplate());
        EXPECT_EQ(pool.QueuedCount(), pool.Size());
        EXPECT_TRUE(pool.TemplateIsValid());
        engine::ParticleSystem* effect = pool.SpawnFromPool({3.0f, 0.2f, 3.0f}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->renderer().enabled) << "the effect is drawn";
        Frames(2);
        EXPECT_GT(effect->particleCount(), 0);
    }
}

TEST_F(EffectPools, AThousandSpawnsReuseTheSameInstancesAndGrowNothing) {
    PoolManager::EffectPool& pool = pools->HitGroundVfx();
    const int size = pool.Size();
    ASSERT_GT(size, 0);
    const std::size_t effectsInScene = eng().FindObjectsOfType<engine::ParticleSystem>(true).size();
    std::set<engine::ParticleSystem*> seen;
    int spawned = 0;
    while (spawned < 1000) {
        // Every queued instance out at once, then all of them back by themselves.
        for (int i = 0; i < size && spawned < 1000; ++i, ++spawned) {
            engine::ParticleSystem* effect = pool.SpawnFromPool({1.0f + i % 6, 0.1f, 2.0f}, glm::quat(1, 0, 0, 0));
            ASSERT_NE(effect, nullptr);
            seen.insert(effect);
        }
        ASSERT_TRUE(RunUntil([&] { return pool.QueuedCount() == size; }, 120)) << "after " << spawned << " spawns";
    }
    EXPECT_EQ(static_cast<int>(seen.size()), size) << "no instance made beyond the designer's count";
    EXPECT_EQ(eng().FindObjectsOfType<engine::ParticleSystem>(true).size(), effectsInScene);
}

} // namespace
