// The runner's routine that ticks and closes a tutorial text standing over a match.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/Core/RunShuffler/RunShuffleConfig.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Tutorial/TutorialPopupService.h"
#include "kestrel/performance/PerformanceTestBridge.h"
#include "tests/support/MatchHarness.h"
#include "tools/performance/PerformanceTestRunner.h"

namespace {

using virel::PerformanceTestRunner;
using virel::TutorialPopupService;

class RunnerTutorialPopup : public vtest::MatchHarness {};

TEST_F(RunnerTutorialPopup, TicksTheOpenTextAndWaitsUntilItHasFoldedAway) {
    AddSaveService();
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<TutorialPopupService>::IsValid(); }, 10));
    TutorialPopupService* popup = kestrel::Service<TutorialPopupService>::Instance();

    // A runner with no levels to test: it reports at once and leaves the match standing.
    engine::GameObject* holder = engine::GameObject::Create("Runner");
    auto* runs = holder->AddComponent<virel::RunManager>();
    auto config = std::make_shared<virel::RunShuffleConfig>(runs->Shuffler().Config());
    config->chapter0SceneInfos.clear();
    for (auto& chapter : config->Chapters) {
        chapter.clear();
    }
    runs->Shuffler().SetConfig(config);
    auto* runner = holder->AddComponent<PerformanceTestRunner>();
    ASSERT_TRUE(RunUntil([runner] { return runner->finished(); }, 10));
    ASSERT_TRUE(runner->levelsToTest().empty());

    popup->Open("Walk to the ball.", false, false);
    ASSERT_TRUE(RunUntil([popup] { return popup->CurrentState() == TutorialPopupService::State::Open; }, 120));
    bool done = false;
    runner->StartCoroutine([](PerformanceTestRunner* r, bool* finished) -> engine::Routine {
        co_await r->CloseTutorialPopup();
        *finished = true;
    }(runner, &done));
    Frames(1);
    EXPECT_TRUE(popup->CheckMark()->activeInHierarchy()) << "the text is ticked first";
    EXPECT_EQ(popup->PanelBackground()->color(), popup->CheckedPanelColor());
    ASSERT_TRUE(RunUntil([&done] { return done; }, PerformanceTestRunner::kTutorialCloseFrameLimit + 10));
    EXPECT_EQ(popup->CurrentState(), TutorialPopupService::State::Closed)
        << "the routine ends only once the text has folded away";
    kestrel::PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE = false;
}

} // namespace
