#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::ParticleSystem;

constexpr float kFrame = 0.1f;

class ParticleSystemTest : public vtest::EngineTest {
protected:
    // A one-shot puff: 5 particles at once, each living 0.45 s, over a 0.2 s cycle.
    ParticleSystem* Puff(GameObject* object) {
        auto* system = object->AddComponent<ParticleSystem>();
        system->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        system->main().loop = false;
        system->main().duration = 0.2f;
        system->main().startLifetime = 0.45f;
        system->emission().rateOverTime = 0.0f;
        system->emission().bursts = {ParticleSystem::Burst{0.0f, 5}};
        return system;
    }
};

TEST_F(ParticleSystemTest, OneShotStaysAliveUntilItsLastParticleDies) {
    ParticleSystem* puff = Puff(GameObject::Create("Puff"));
    EXPECT_TRUE(puff->isStopped());
    EXPECT_FALSE(puff->IsAlive());

    puff->Play();
    EXPECT_TRUE(puff->isPlaying());
    Frames(1, kFrame);
    EXPECT_EQ(puff->particleCount(), 5);
    Frames(2, kFrame);  // 0.3 s: the cycle is over, the particles live on
    EXPECT_FALSE(puff->isEmitting());
    EXPECT_TRUE(puff->IsAlive());
    EXPECT_EQ(puff->particleCount(), 5);
    EXPECT_FALSE(puff->isStopped());
    Frames(2, kFrame);  // 0.4 s old: they were born in the first frame and did not age in it
    EXPECT_TRUE(puff->IsAlive());
    Frames(1, kFrame);  // 0.5 s old
    EXPECT_EQ(puff->particleCount(), 0);
    EXPECT_FALSE(puff->IsAlive());
    EXPECT_TRUE(puff->isStopped());
    EXPECT_FALSE(puff->isPlaying());
}

TEST_F(ParticleSystemTest, RateEmissionCountsParticlesOverScaledTime) {
    auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    smoke->main().startLifetime = 0.95f;
    smoke->emission().rateOverTime = 20.0f;
    Frames(5, kFrame);  // 2 per frame, none old enough to die
    EXPECT_EQ(smoke->particleCount(), 10);
    Frames(10, kFrame);  // steady state: the births of the last ten frames
    EXPECT_EQ(smoke->particleCount(), 20);
    EXPECT_TRUE(smoke->isPlaying()) << "a looping system plays on";

    engine::Time::SetTimeScale(0.0f);
    Frames(5, kFrame);
    EXPECT_EQ(smoke->particleCount(), 20);
    smoke->main().useUnscaledTime = true;
    smoke->main().maxParticles = 25;
    smoke->main().startLifetime = 10.0f;
    Frames(10, kFrame);
    EXPECT_EQ(smoke->particleCount(), 25) << "unscaled time runs while paused, up to maxParticles";
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieAndActsOnChildren) {
    GameObject* root = GameObject::Create("Effect");
    GameObject* child = GameObject::Create("Sparks");
    child->transform()->SetParent(root->transform());
    auto* parent = root->AddComponent<ParticleSystem>();
    auto* sparks = child->AddComponent<ParticleSystem>();
    for (ParticleSystem* system : {parent, sparks}) {
        system->main().startLifetime = 0.25f;
        system->emission().rateOverTime = 10.0f;
    }
    Frames(2, kFrame);
    ASSERT_GT(sparks->particleCount(), 0);

    parent->Stop();
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(parent->IsAlive()) << "stopping ends emission, not the live particles";
    Frames(3, kFrame);
    EXPECT_TRUE(sparks->isStopped());
    EXPECT_FALSE(parent->IsAlive());

    sparks->Play(false);
    EXPECT_TRUE(parent->IsAlive()) << "a child that plays keeps the whole effect alive";
    EXPECT_FALSE(parent->IsAlive(false));
    parent->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(sparks->isStopped());

    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(sparks->isPlaying()) << "withChildren false leaves the children";
}

TEST_F(ParticleSystemTest, PauseHoldsAndClearEmpties) {
    ParticleSystem* puff = Puff(GameObject::Create("Puff"));
    puff->Play();
    Frames(1, kFrame);
    puff->Pause();
    EXPECT_TRUE(puff->isPaused());
    EXPECT_FALSE(puff->isPlaying());
    Frames(20, kFrame);
    EXPECT_EQ(puff->particleCount(), 5);
    EXPECT_TRUE(puff->IsAlive());
    puff->Play();
    puff->Clear();
    EXPECT_EQ(puff->particleCount(), 0);
    Frames(1, kFrame);
    EXPECT_TRUE(puff->isStopped());
}

TEST_F(ParticleSystemTest, StopActionsAndReshowingRestart) {
    GameObject* object = GameObject::Create("Impact");
    ParticleSystem* puff = Puff(object);
    puff->main().stopAction = engine::ParticleSystemStopAction::Disable;
    puff->main().playOnAwake = true;
    puff->Play();
    Frames(10, kFrame);
    EXPECT_FALSE(object->activeSelf()) << "the stop action hides the object";

    object->SetActive(true);
    EXPECT_TRUE(puff->isPlaying()) << "shown again, a play-on-awake effect starts over";
    Frames(1, kFrame);
    EXPECT_EQ(puff->particleCount(), 5);

    GameObject* doomed = GameObject::Create("Doomed");
    ParticleSystem* once = Puff(doomed);
    once->main().stopAction = engine::ParticleSystemStopAction::Destroy;
    once->Emit(2);
    EXPECT_TRUE(once->IsAlive());
    engine::Ref<GameObject> handle(doomed);
    Frames(10, kFrame);
    EXPECT_FALSE(handle);
}

TEST_F(ParticleSystemTest, SettingsReadFromTemplates) {
    engine::Templates::Register("Vfx/Hit", Json::parse(R"({"name": "Hit", "components": [{"type": "ParticleSystem",
        "fields": {"main": {"duration": 0.5, "loop": false, "startLifetime": 0.3, "playOnAwake": false},
                   "emission": {"rateOverTime": 0, "bursts": [{"time": 0.1, "count": 7}]}}}]})"));
    GameObject* hit = engine::Templates::Instantiate("Vfx/Hit", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto* system = hit->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isPlaying());
    EXPECT_FLOAT_EQ(system->main().duration, 0.5f);
    ASSERT_EQ(system->emission().bursts.size(), 1u);
    system->Play();
    Frames(1, kFrame);
    EXPECT_EQ(system->particleCount(), 0) << "the burst waits for its time";
    Frames(1, kFrame);
    EXPECT_EQ(system->particleCount(), 7);

    GameObject* copy = engine::Templates::Instantiate(hit);
    EXPECT_EQ(copy->GetComponent<ParticleSystem>()->emission().bursts[0].count, 7);
}

TEST_F(ParticleSystemTest, DesignerCountsAreBoundedWhateverTheData) {
    struct Case {
        const char* name;
        const char* fields;
        int maxParticles;  // as read
        const char* error;
    };
    const Case cases[] = {
        {"the largest int", R"({"main": {"maxParticles": 2147483647}})", ParticleSystem::kParticleLimit,
         "main.maxParticles 2147483647 is above the limit"},
        {"a huge float", R"({"main": {"maxParticles": 1e20}})", 1000, "field 'main' cannot be used"},
        {"negative", R"({"main": {"maxParticles": -5}})", 0, "must not be negative"},
    };
    for (const Case& c : cases) {
        vtest::LogRecorder log;
        engine::Templates::Register("Fx", Json::parse(std::string(R"({"name": "Fx", "components": [{"type": "ParticleSystem", "fields": )") +
                                                     c.fields + "}]}"),
                                    "templates/Fx.json");
        GameObject* fx = engine::Templates::Instantiate("Fx", glm::vec3(0), glm::quat(1, 0, 0, 0));
        ASSERT_NE(fx, nullptr) << c.name;
        EXPECT_EQ(fx->GetComponent<ParticleSystem>()->main().maxParticles, c.maxParticles) << c.name;
        EXPECT_TRUE(vtest::AnyContains(log.errors(), "templates/Fx.json")) << c.name;
        EXPECT_TRUE(vtest::AnyContains(log.errors(), c.error)) << c.name << ": " << ::testing::PrintToString(log.errors());
    }
}

TEST_F(ParticleSystemTest, AHugeRateFillsToTheCapWithoutOverflowing) {
    auto* flood = GameObject::Create("Flood")->AddComponent<ParticleSystem>();
    flood->main().startLifetime = 100.0f;
    flood->main().maxParticles = 2147483647;  // set from code: the limit still holds
    for (const float rate : {1e12f, 3e38f}) {
        flood->Clear();
        flood->emission().rateOverTime = rate;
        Frames(20, kFrame);
        EXPECT_EQ(flood->particleCount(), ParticleSystem::kParticleLimit) << rate;
    }
    flood->emission().rateOverTime = 10.0f;
    flood->Clear();
    Frames(5, kFrame);
    EXPECT_EQ(flood->particleCount(), 5) << "the carried fraction is sane after a flood";
}

} // namespace
