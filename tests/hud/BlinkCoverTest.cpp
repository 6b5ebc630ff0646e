// The blink's lids over a live match: drawn over every canvas of the interface, the HUD's
// included, and holding pointer input off the HUD and the board while they are shut.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;

// The lids are driven through three flags that the transition's callbacks set or read through the
// fixture. A test calls ShutTheLids, checks what holds while they are shut, and may then set
// release to let them open.
class BlinkCover : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor});
        ASSERT_TRUE(kestrel::Service<virel::TransitionManager>::IsValid());
        transitions = kestrel::Service<virel::TransitionManager>::Instance();
        engine::Transform* found = transitions->transform()->Find("Cover");
        ASSERT_NE(found, nullptr);
        cover = found->gameObject();
    }
    void Select(PawnHandler* pawn) {
        Tap(ScreenOf(pawn->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), pawn);
    }
    // Shuts the lids and keeps them shut until `release`, as between two waves.
    void ShutTheLids() {
        // The first callback reports that the lids are shut, the second is the condition for
        // opening, and the third reports the opening. The condition reads the member at each call,
        // so the lids stay shut until a test sets release to true.
        transitions->PlayTransitionOutIn<virel::BlinkTransition>(
            [this] { shut = true; }, [this] { return release; }, [this] { opened = true; });
        ASSERT_TRUE(RunUntil([&] { return shut; }, 300)) << "the lids close";
        Frames(1);
        ASSERT_TRUE(Shown(cover));
    }

    bool shut = false;
    bool release = false;
    bool opened = false;

    virel::TransitionManager* transitions = nullptr;
    engine::GameObject* cover = nullptr;
};

// Compares effective sorting orders and not the drawn picture, first against the HUD's canvas by
// name and then against each canvas found in the scene.
TEST_F(BlinkCover, TheShutLidsAreDrawnOverEveryCanvasOfTheMatch) {
    ASSERT_NO_FATAL_FAILURE(Select(TeamOf(Team::Team1).front()));
    ASSERT_NO_FATAL_FAILURE(ShutTheLids());
    auto* coverCanvas = cover->GetComponentInParent<engine::ui::Canvas>();
    ASSERT_NE(coverCanvas, nullptr);
    const int lids = coverCanvas->effectiveSortingOrder();
    auto* hudCanvas = hud->gameObject()->GetComponentInParent<engine::ui::Canvas>();
    ASSERT_NE(hudCanvas, nullptr);
    EXPECT_GT(lids, hudCanvas->effectiveSortingOrder()) << "the HUD is under the lids";
    for (engine::ui::Canvas* canvas : engine::FindObjectsOfType<engine::ui::Canvas>()) {
        // The cover's own canvas and any canvas above it in the hierarchy are skipped, because the
        // lids are drawn as part of them.
        if (canvas == coverCanvas || cover->transform()->IsChildOf(canvas->transform())) {
            continue;
        }
        // Only the screen fade, which goes black over everything, may be drawn above them.
        if (canvas->gameObject()->GetComponentInParent<virel::UIFadeManager>() == nullptr) {
            // Strictly less: a canvas with the same order as the lids fails too.
            EXPECT_LT(canvas->effectiveSortingOrder(), lids) << canvas->gameObject()->name();
        }
    }
    EXPECT_GT(cover->GetComponent<engine::ui::Graphic>()->color().a, 0.9f) << "shut lids are opaque";
}

TEST_F(BlinkCover, TouchesDoNothingWhileTheLidsAreShutAndWorkAgainOnceTheyOpen) {
    const std::vector<PawnHandler*> team = TeamOf(Team::Team1);
    // Two pawns are needed, one selected beforehand and another to tap, so that a tap getting
    // through would change the selection.
    ASSERT_GE(team.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(Select(team[0]));
    ASSERT_NO_FATAL_FAILURE(ShutTheLids());
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();

    Tap(ScreenOf(team[1]->transform()->position()));
    Frames(2);
    EXPECT_EQ(board->SelectedPawn(), team[0]) << "the board under the lids is not touched";
    Tap(CentreOf(hud->MatchProfileButton()));
    // Gives a screen opened by the button time to appear before the HUD is checked to be still
    // current.
    Frames(20);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), hud) << "the HUD's buttons under the lids are not pressed";

    release = true;
    // Waits for the callback and for the manager to report that it is done, since touches are
    // tried right after.
    ASSERT_TRUE(RunUntil([&] { return opened && !transitions->IsTransitioning(); }, 300)) << "the lids open";
    EXPECT_FALSE(Shown(cover));
    // The same tap as under the lids. That it works now shows the earlier one was held back and
    // did not simply miss the pawn.
    Tap(ScreenOf(team[1]->transform()->position()));
    Frames(2);
    EXPECT_EQ(board->SelectedPawn(), team[1]) << "touches reach the board again";
}

} // namespace
} // namespace vtest
