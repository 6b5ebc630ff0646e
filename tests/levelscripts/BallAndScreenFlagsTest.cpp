// The ball and screen flags raised by the real events: a pawn walking onto a
// ball, throwing it to a team-mate who catches it, and the interface changing
// its screen.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/LevelScripts/ChallengeLevelScript.h"
#include "game/LevelScripts/PawnHUDSwitch.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Manager/LoadingScreenCanvas.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::BaseLevelScript;
using virel::CharacterTypes;
using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;
using virel::TilePos;

// Checks that flags made by a level script rise on their own event and on no other, and that
// hiding the HUD reaches the pawn HUDs too. SetUp builds a match with two team-mates, one opponent
// and one ball, puts a script object into the level and keeps pointers to the script and both
// pawns. The flag tests make their flags first, then drive the board or the canvas manager, and
// read the flags afterwards, because a flag does not look back. The last test records the
// broadcasts HideHUD causes instead.
class BallAndScreenFlags : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Jayce};
        // Has to be queued before LoadMatch, under the same name that Find looks up below.
        extraLevelObjects.push_back({{"name", "Script"}, {"components", {{{"type", "ChallengeLevelScript"}}}}});
        // The heroine on (1, 3) beside a ball on (1, 4); her team-mate three tiles east of the ball.
        const engine::Json level = engine::Json::parse(R"({
            "PlayerStartTiles": [[1, 3], [4, 4]],
            "OpponentStartTiles": [[6, 7]],
            "OpponentTeams": [{"Team": ["DummyThreeHP"]}],
            "BallTiles": [[1, 4]]})");
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        script = engine::GameObject::Find("Script")->GetComponent<virel::ChallengeLevelScript>();
        ASSERT_NE(script, nullptr);
        // The conditional chooses which pointer is assigned: the Virel pawn goes to heroine,
        // another pawn to mate. This relies on the lineup of two; with a third pawn, mate would be
        // whichever came last.
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            (pawn->CharacterType == CharacterTypes::Virel ? heroine : mate) = pawn;
        }
        ASSERT_TRUE(heroine && mate);
    }

    virel::ChallengeLevelScript* script = nullptr;
    PawnHandler* heroine = nullptr;
    PawnHandler* mate = nullptr;
};

TEST_F(BallAndScreenFlags, PickUpThrowAndCatchEachRaiseOnlyTheirPawnsFlag) {
    BaseLevelScript::FlagPtr pickedUp = script->FlagBallPickedUp(heroine);
    BaseLevelScript::FlagPtr mateNotPicking = script->FlagBallPickedUp(mate);
    BaseLevelScript::FlagPtr thrown = script->FlagBallThrow(heroine);
    BaseLevelScript::FlagPtr mateNotThrowing = script->FlagBallThrow(mate);
    BaseLevelScript::FlagPtr caught = script->FlagBallCatch(mate);
    BaseLevelScript::FlagPtr heroineNotCatching = script->FlagBallCatch(heroine);

    board->StartCoroutine(board->MovePawnToTile(heroine, TilePos(1, 4), false));
    // Waiting for the movement to end as well lets the throw start from a settled board, with the
    // heroine on (1, 4).
    ASSERT_TRUE(RunUntil([&] { return heroine->IsHoldingBall() && !board->MovementOnBoardInProgress(); }, 300));
    EXPECT_TRUE(pickedUp->isRaised);
    EXPECT_FALSE(thrown->isRaised) << "holding is not throwing";

    const ThrowAimData aim(heroine, 0.0f, 1.0f, nullptr);
    // The predicted result is checked first, so an aim that misses the mate on (4, 4) fails here
    // and not as a timeout of the wait below.
    ASSERT_EQ(board->CalculateThrow(aim).FirstPawnHitType(), virel::ThrowDecalType::CatchByFriend);
    board->StartCoroutine(board->ThrowBall(aim));
    ASSERT_TRUE(RunUntil([&] { return mate->IsHoldingBall() && !board->MovementOnBoardInProgress(); }, 600));
    EXPECT_TRUE(thrown->isRaised);
    EXPECT_TRUE(caught->isRaised);
    // The mate holds the ball by now, but through a catch, which must not count as a pick-up.
    EXPECT_FALSE(mateNotPicking->isRaised);
    EXPECT_FALSE(mateNotThrowing->isRaised);
    EXPECT_FALSE(heroineNotCatching->isRaised);

    // Made while the mate is already holding the ball, so a flag that looked at the state instead
    // of the event would rise within these frames.
    BaseLevelScript::FlagPtr late = script->FlagBallCatch(mate);
    Frames(5);
    EXPECT_FALSE(late->isRaised) << "a flag hears only catches after it was made";
}

TEST_F(BallAndScreenFlags, ScreenFlagRisesForItsOwnScreenTypeOnly) {
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
    virel::CanvasManager* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    BaseLevelScript::FlagPtr hudShown = script->FlagScreenShown<virel::MatchHudCanvas>();
    BaseLevelScript::FlagPtr loadingShown = script->FlagScreenShown<virel::LoadingScreenCanvas>();
    canvases->ShowLoadingScreen();
    // No frame runs between the call and this check, so the flag has to rise within the call
    // itself.
    EXPECT_TRUE(loadingShown->isRaised);
    EXPECT_FALSE(hudShown->isRaised) << "another screen";
    canvases->ShowMatchHud();
    EXPECT_TRUE(hudShown->isRaised);
    EXPECT_TRUE(dynamic_cast<virel::MatchHudCanvas*>(canvases->CurrentScreenCanvas()) != nullptr);
}

TEST_F(BallAndScreenFlags, HidingTheHudTurnsEveryPawnHudOffAndShowingItOn) {
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
    virel::CanvasManager* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    std::vector<bool> requests;
    // The callback writes to requests by reference, so the vector is declared first and outlives
    // this subscription.
    engine::Subscription listening =
        virel::PawnHUDSwitch::OnSetActiveForAllPawnHUDs.Subscribe([&](bool active) { requests.push_back(active); });
    script->HideHUD(true);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), nullptr);
    EXPECT_FALSE(virel::PawnHUDSwitch::AllPawnHUDsActive());
    script->HideHUD(false);
    EXPECT_NE(dynamic_cast<virel::MatchHudCanvas*>(canvases->CurrentScreenCanvas()), nullptr);
    EXPECT_TRUE(virel::PawnHUDSwitch::AllPawnHUDsActive());
    // Comparing the whole list also catches a repeated broadcast, which the state checks above
    // would not notice.
    EXPECT_EQ(requests, (std::vector<bool>{false, true}));
}

} // namespace
