// The shipped "CanvasManager" scene and the match scene's clean-up, through real scene loads.
#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/UI/Manager/CanvasLoader.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::CanvasManager;

class SceneFlowTest : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
    }
    void TearDown() override {
        MatchHarness::TearDown();
        virel::VirelInput::ResetForTests();
    }
};

TEST_F(SceneFlowTest, ALoaderBringsTheCanvasSceneOnceAndItOutlivesTheLevel) {
    engine::SceneManager::RegisterBuilder("NeedsInterface", [](engine::Scene& scene) {
        engine::GameObject::Create("Loader", &scene)->AddComponent<virel::CanvasLoader>();
        engine::GameObject::Create("SecondLoader", &scene)->AddComponent<virel::CanvasLoader>();
    });
    engine::SceneManager::LoadScene("NeedsInterface", engine::LoadSceneMode::Single);
    Frames(3);
    ASSERT_TRUE(kestrel::Service<CanvasManager>::IsValid());
    CanvasManager* canvases = kestrel::Service<CanvasManager>::Instance();
    EXPECT_EQ(eng().FindObjectsOfType<CanvasManager>().size(), 1u);
    EXPECT_NE(canvases->AbilityDefinitions(), nullptr);
    EXPECT_NE(canvases->CharacterDefinitions(), nullptr);
    EXPECT_NE(canvases->MasteryDefinitions(), nullptr);
    ASSERT_NE(canvases->LoadingScreenCanvas(), nullptr);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), nullptr);
    EXPECT_FALSE(canvases->LoadingScreenCanvas()->gameObject()->activeSelf());

    // A later scene with a loader finds the manager and loads nothing more.
    engine::SceneManager::LoadScene("NeedsInterface", engine::LoadSceneMode::Single);
    Frames(3);
    EXPECT_EQ(kestrel::Service<CanvasManager>::Instance(), canvases);
    EXPECT_EQ(eng().FindObjectsOfType<CanvasManager>().size(), 1u);
    canvases->ShowLoadingScreen();
    EXPECT_TRUE(canvases->LoadingScreenCanvas()->gameObject()->activeInHierarchy());
    EXPECT_EQ(virel::VirelInput::MenusVisible(), 1);
    engine::SceneManager::UnregisterBuilder("NeedsInterface");
}

TEST_F(SceneFlowTest, TheCanvasSceneCarriesTransitionsAndFadesAcrossALevelLoad) {
    engine::SceneManager::RegisterBuilder("Elsewhere", [](engine::Scene&) {});
    engine::SceneManager::LoadScene(CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
    Frames(1);
    ASSERT_TRUE(kestrel::Service<virel::TransitionManager>::IsValid());
    ASSERT_TRUE(kestrel::Service<virel::UIFadeManager>::IsValid());
    virel::TransitionManager* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    std::vector<std::string> calls;
    transitions->PlayTransitionOutIn<virel::BlinkTransition>(
        [&] {
            calls.push_back("covered");
            engine::SceneManager::LoadScene("Elsewhere", engine::LoadSceneMode::Single);
        },
        nullptr, [&] { calls.push_back("uncovered"); });
    kestrel::Service<virel::UIFadeManager>::Instance()->Fade([&] { calls.push_back("faded"); });
    ASSERT_TRUE(RunUntil([&] { return !transitions->IsTransitioning(); }, 120));
    EXPECT_EQ(calls, (std::vector<std::string>{"faded", "covered", "uncovered"}));
    EXPECT_TRUE(kestrel::Service<CanvasManager>::IsValid());
    engine::SceneManager::UnregisterBuilder("Elsewhere");
}

TEST_F(SceneFlowTest, TheBlinkDrawsItsCoverAsLidsThatShutBeforeTheCallbackAndOpenAfter) {
    engine::SceneManager::LoadScene(CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
    Frames(1);
    ASSERT_TRUE(kestrel::Service<virel::TransitionManager>::IsValid());
    virel::TransitionManager* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    engine::Transform* coverObject = transitions->transform()->Find("Cover");
    ASSERT_NE(coverObject, nullptr);
    auto* cover = coverObject->gameObject()->GetComponent<engine::ui::Graphic>();
    ASSERT_NE(cover, nullptr);

    std::vector<float> closing;
    std::vector<float> opening;
    float atCallback = -1.0f;
    bool covered = false;
    bool done = false;
    transitions->PlayTransitionOutIn<virel::BlinkTransition>(
        [&] {
            covered = true;
            atCallback = cover->material()->GetFloat(virel::BlinkTransition::kOpenness);
        },
        nullptr, [&] { done = true; });
    for (int frame = 0; frame < 120 && !done; ++frame) {
        Frames(1);
        if (done || !cover->gameObject()->activeInHierarchy()) {
            continue;
        }
        ASSERT_NE(cover->material(), nullptr);
        EXPECT_EQ(cover->material()->shader(), "Virel/UI Eyelids") << "the cover is drawn as two lids";
        (covered ? opening : closing).push_back(cover->material()->GetFloat(virel::BlinkTransition::kOpenness));
    }
    ASSERT_TRUE(done);
    EXPECT_FLOAT_EQ(atCallback, 0.0f) << "the lids have met when the screen changes under them";
    ASSERT_GE(closing.size(), 3u);
    ASSERT_GE(opening.size(), 3u);
    EXPECT_TRUE(std::is_sorted(closing.rbegin(), closing.rend())) << "the lids only close on the way out";
    EXPECT_TRUE(std::is_sorted(opening.begin(), opening.end())) << "and only open on the way in";
    EXPECT_GT(closing.front(), 0.5f);
    EXPECT_GT(opening.back(), 0.5f);
    EXPECT_FALSE(cover->gameObject()->activeInHierarchy()) << "nothing covers the screen afterwards";
}

TEST_F(SceneFlowTest, UnloadingTheMatchDropsItsSceneListenersAndKeepsPersistentOnes) {
    AddSaveService();
    AddRunService();
    engine::SceneManager::LoadScene(CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
    Frames(1);
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    int staleCalls = 0;
    int persistentCalls = 0;
    virel::MatchManager::OnMatchStarted.Add(&staleCalls, [&](bool) { ++staleCalls; });
    virel::AbilityEvents::BallCharged.Add(&staleCalls, [&](virel::PawnHandler*) { ++staleCalls; });
    virel::DynamicBallHandler::OnBallBounce.Add(&staleCalls, [&](int) { ++staleCalls; });
    engine::Subscription service =
        virel::MatchManager::OnMatchStarted.SubscribePersistent([&](bool) { ++persistentCalls; });

    ASSERT_TRUE(kestrel::Service<CanvasManager>::IsValid());
    CanvasManager* canvases = kestrel::Service<CanvasManager>::Instance();
    canvases->ShowLoadingScreen();
    engine::SceneManager::UnloadSceneAsync("MatchScene");
    Frames(2);
    ASSERT_FALSE(engine::SceneManager::IsSceneLoaded("MatchScene"));

    virel::MatchManager::OnMatchStarted.Invoke(true);
    virel::AbilityEvents::BallCharged.Invoke(nullptr);
    virel::DynamicBallHandler::OnBallBounce.Invoke(1);
    EXPECT_EQ(staleCalls, 0);
    EXPECT_EQ(persistentCalls, 1);
    // The canvas manager still hears the next match's start.
    ASSERT_NE(canvases->MatchHudCanvas(), nullptr);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->MatchHudCanvas()) << "the match HUD replaces the loading screen";
}

} // namespace
} // namespace vtest
