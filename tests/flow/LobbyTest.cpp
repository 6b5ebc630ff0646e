// The lobby through a player's hands: the game started from its first scene,
// every press a simulated touch on the laid-out screen, frame by frame.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteSheet.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "engine/io/Application.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Lobby/ChallengeMapOverviewCanvas.h"
#include "game/UI/Lobby/ChallengeSlotUI.h"
#include "game/UI/Lobby/ChallengeSummaryCanvas.h"
#include "game/UI/Lobby/LobbyCanvas.h"
#include "game/UI/Lobby/NotificationPopupHandler.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/flow/StartupFixture.h"

namespace flowtest {
namespace {

using virel::LobbyCanvas;
using virel::NotificationPopupHandler;
using Notice = NotificationPopupHandler::Notice;

class Lobby : public StartupTest {
protected:
    void TearDown() override {
        // The simulator is destroyed before the base teardown; as a plain member it would
        // otherwise live on past it.
        sim.reset();
        StartupTest::TearDown();
    }

    static LobbyCanvas* Screen() {
        // Null both before the canvas manager exists and while some other canvas is current, so
        // the waits can call this at any point of a launch.
        if (!kestrel::Service<virel::CanvasManager>::IsValid()) {
            return nullptr;
        }
        return dynamic_cast<LobbyCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
    }
    // Until the lobby screen is up with its buttons refreshed for the loaded record.
    bool ReachLobbyScreen() {
        const bool reached = RunUntil([] {
            LobbyCanvas* lobby = Screen();
            return lobby != nullptr && InState(State::Lobby) &&
                   (lobby->StartButton()->gameObject()->activeSelf() || lobby->ContinueButton()->gameObject()->activeSelf());
        });
        // The simulator is made on the first arrival only, so a second call keeps the same
        // devices. The taps dereference it unchecked, which is why each test reaches the lobby
        // through this function before it touches anything.
        if (reached && !sim) {
            sim.emplace();
            sim->AddTouchscreen();
            Frames(1);
        }
        return reached;
    }
    bool ReachMatchOn(const std::string& scene) {
        return RunUntil([&] {
            // The order matters: the manager is asked for its state only after the scene is active
            // and the service is known to exist. The wait ends in the Intro state, so the match
            // has loaded but still waits for the player.
            return ActiveSceneIs(scene) && kestrel::Service<virel::MatchManager>::IsValid() &&
                   kestrel::Service<virel::MatchManager>::Instance()->CurrentState() == virel::MatchManager::State::Intro;
        });
    }
    static glm::vec2 CentreOf(engine::Component* element) {
        // Corners 0 and 2 are diagonal opposites, so half their sum is the middle of the element
        // on the screen.
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    // This does not check that the element is visible or on top: the touch goes to its centre and
    // whatever lies there receives it. The notice test relies on that to press a button that is
    // covered.
    void Tap(engine::Component* element) { TapAt(CentreOf(element)); }
    void TapAt(glm::vec2 at) {
        sim->BeginTouch(1, at);
        // One frame with the finger down and one after it is lifted, so that the game handles
        // press and release separately.
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    // A player past the story who has seen every lobby notice, so that none stands in the way.
    static void PastTheStoryWithEveryNoticeSeen(virel::SaveGameManager& saves) {
        // The finished game is what makes the nightmare and challenge buttons usable, and it also
        // makes their notices due, so those are marked as seen together with the others.
        saves.SetTutorialComplete();
        saves.SetPlayerHasFinishedGame();
        for (const char* seen : {NotificationPopupHandler::FirstTimeSeenLobby, NotificationPopupHandler::ChallengePopUpSeen,
                                 NotificationPopupHandler::NightmareUnlockSeen, NotificationPopupHandler::DifficultyPopUpSeen}) {
            saves.TrySetKeyword(seen, false);
        }
    }
    // What the first launch leaves, changed as a test needs, written, and the program started again.
    void RelaunchAfter(const std::function<void(virel::SaveGameManager&)>& change) {
        // The first launch runs until a new player's tutorial map is active; by then there is a
        // save record to change.
        Launch();
        ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); }));
        change(*Saves());
        Saves()->ForceSave();
        // The program may restart only when the write is done, or the next launch could load the
        // unchanged record. A failed assertion here returns to the test, whose own wait for the
        // lobby then decides whether it goes on.
        ASSERT_TRUE(RunUntil([] { return !Saves()->IsWriteRequested(); }));
        Restart();
        Launch();
    }
    static bool NoticeShows(Notice notice) {
        NotificationPopupHandler* notices = Screen() != nullptr ? Screen()->Notices() : nullptr;
        // An open notice of the right kind is not enough: its object must also be active together
        // with all its parents, or the player would not see it.
        return notices != nullptr && notices->IsOpen() && notices->CurrentNotice() == notice &&
               notices->gameObject()->activeInHierarchy();
    }

    // Empty until ReachLobbyScreen has succeeded once.
    std::optional<engine::InputSimulator> sim;
};

TEST_F(Lobby, FreshPlayerFinishesTheTutorialMeetsTheLobbyAndStartsARunByTouch) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); })) << "a new player starts in the tutorial";
    // The tutorial's scripted end, then the way its last screen goes back to the lobby.
    Runs()->SetEndOfChapter0();
    States()->ShowLobbyScreen();
    ASSERT_TRUE(ReachLobbyScreen());
    LobbyCanvas* lobby = Screen();

    EXPECT_TRUE(lobby->StartButton()->gameObject()->activeSelf());
    EXPECT_FALSE(lobby->ContinueButton()->gameObject()->activeSelf()) << "the tutorial left no run";
    EXPECT_TRUE(lobby->StartNightmareButton()->gameObject()->activeSelf());
    EXPECT_FALSE(lobby->StartNightmareButton()->interactable()) << "nightmares wait for the end of the game";
    EXPECT_FALSE(lobby->ChallengesButton()->interactable());
    EXPECT_FALSE(lobby->ChallengePip()->activeSelf());
    // Checking that nothing appears needs time in which it could appear, so the frames run first.
    Frames(30);
    EXPECT_EQ(lobby->Notices()->CurrentNotice(), Notice::None) << "the first visit announces nothing";
    // The visit itself sets this keyword even though no notice was shown; later visits are told
    // apart from the first by it.
    EXPECT_TRUE(Saves()->CheckKeyword(NotificationPopupHandler::FirstTimeSeenLobby));

    Tap(lobby->ChallengesButton());
    Frames(10);
    // The same canvas still being current shows that the touch led nowhere.
    EXPECT_EQ(Screen(), lobby) << "a button that is not interactable does nothing";

    Tap(lobby->StartButton());
    // The run opens on its story pieces: the video, skipped by holding the screen, then the slide show,
    // tapped through, and only then the first match.
    ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("IntroVideo"); })) << ::testing::PrintToString(scenesLoaded);
    EXPECT_TRUE(InState(State::SlideShow));
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 1);
    EXPECT_EQ(Runs()->CurrentLevelIndex(), 0);
    const glm::vec2 anywhere(640.0f, 360.0f);
    sim->BeginTouch(1, anywhere);
    // The finger stays down for the whole wait, since a short tap is not what skips the video. The
    // result is kept in a variable so that the touch is lifted before the assertion can leave the
    // test.
    const bool skipped = RunUntil([] { return ActiveSceneIs("IntroVideo_Slides"); }, 600);
    sim->EndTouch(1, anywhere);
    Frames(1);
    ASSERT_TRUE(skipped) << "holding skips the video";
    EXPECT_TRUE(InState(State::SlideShow));
    // The scene is checked before each tap, so the tapping stops when the slides are gone and none
    // lands on the match. The limit of 20 keeps a slide show that never ends from hanging the
    // test.
    for (int tap = 0; tap < 20 && ActiveSceneIs("IntroVideo_Slides"); ++tap) {
        TapAt(anywhere);
    }
    ASSERT_TRUE(ReachMatchOn(Runs()->CurrentMapSceneName)) << ::testing::PrintToString(scenesLoaded);
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 1);
    // The story pieces take level indices 0 (the video) and 1 (the slides), so the first match is
    // at 2.
    EXPECT_EQ(Runs()->CurrentLevelIndex(), 2) << "the first match follows the two story pieces";
    EXPECT_TRUE(Saves()->ActiveRunExists());
    EXPECT_EQ(TimesLoaded("MatchScene"), 2) << "the tutorial's match, then the new run's";
    EXPECT_FALSE(InState(State::Lobby));
}

TEST_F(Lobby, NoticesFollowOneAnotherAsEachIsClosedAndEachShowsOnce) {
    // Only the first visit is marked as seen. With the game finished, that leaves three notices
    // due at once, which the loop below meets in their fixed order.
    RelaunchAfter([](virel::SaveGameManager& saves) {
        saves.SetTutorialComplete();
        saves.SetPlayerHasFinishedGame();
        saves.TrySetKeyword(NotificationPopupHandler::FirstTimeSeenLobby, false);
    });
    ASSERT_TRUE(ReachLobbyScreen());
    LobbyCanvas* lobby = Screen();
    EXPECT_TRUE(lobby->StartNightmareButton()->interactable());
    EXPECT_TRUE(lobby->ChallengesButton()->interactable());
    EXPECT_TRUE(lobby->ChallengePip()->activeSelf()) << "unlocked challenges never started";

    // Each round closes its notice at the end, and that brings up the next: Challenges, then
    // NightmareUnlocked, then Difficulty. A wrong order or a skipped notice fails the wait at the
    // top of a round.
    for (Notice expected : {Notice::Challenges, Notice::NightmareUnlocked, Notice::Difficulty}) {
        ASSERT_TRUE(RunUntil([&] { return NoticeShows(expected); }, 200)) << "notice " << static_cast<int>(expected);
        EXPECT_FALSE(lobby->Notices()->Title()->text().empty());
        // Under the notice the lobby cannot be pressed.
        Tap(lobby->StartButton());
        // Leaving the lobby takes time, so a press that got through might not show at once. These
        // frames give it the chance before the state is checked.
        Frames(30);
        EXPECT_TRUE(InState(State::Lobby));
        // The lobby turns this group off as soon as it starts to leave, so it reveals a press that
        // got through even before the state changes.
        EXPECT_TRUE(lobby->ButtonsCanvasGroup()->interactable()) << "the lobby did not start leaving";
        EXPECT_FALSE(Saves()->ActiveRunExists());
        Tap(lobby->Notices()->CloseButton());
    }
    ASSERT_TRUE(RunUntil([&] { return !lobby->Notices()->IsOpen(); }, 200));
    // The extra frames would let a further notice open after the last one was closed.
    Frames(20);
    EXPECT_EQ(lobby->Notices()->CurrentNotice(), Notice::None);
    EXPECT_FALSE(lobby->Notices()->gameObject()->activeSelf());

    // Two refreshes in one frame while nothing is pending show nothing again.
    lobby->RefreshChallenges();
    lobby->RefreshChallenges();
    Frames(20);
    EXPECT_FALSE(lobby->Notices()->IsOpen());
}

TEST_F(Lobby, ARefreshWhileANoticeIsUpMarksNothingElseSeen) {
    RelaunchAfter([](virel::SaveGameManager& saves) {
        saves.SetTutorialComplete();
        saves.SetPlayerHasFinishedGame();
        saves.TrySetKeyword(NotificationPopupHandler::FirstTimeSeenLobby, false);
    });
    ASSERT_TRUE(ReachLobbyScreen());
    LobbyCanvas* lobby = Screen();
    // The record's refresh showed a notice; an account switch refreshes again while it is up.
    lobby->RefreshChallenges();
    // The second refresh must leave the first notice in place and not move on to the next one in
    // the queue.
    ASSERT_TRUE(RunUntil([&] { return NoticeShows(Notice::Challenges); }, 200));
    EXPECT_TRUE(Saves()->CheckKeyword(NotificationPopupHandler::ChallengePopUpSeen));
    EXPECT_FALSE(Saves()->CheckKeyword(NotificationPopupHandler::NightmareUnlockSeen))
        << "the nightmare notice was not shown, so it is not marked seen";
}

TEST_F(Lobby, UnfinishedRunIsContinuedIntoItsMatchByTouch) {
    RelaunchAfter([](virel::SaveGameManager& saves) {
        saves.SetTutorialComplete();
        saves.TrySetKeyword(NotificationPopupHandler::FirstTimeSeenLobby, false);
        saves.TrySetKeyword(NotificationPopupHandler::DifficultyPopUpSeen, false);
        // StartNewRun comes first and the level index after it, since a new run begins at 0, on
        // the video. SaveLevelData then stores the changed position, and RelaunchAfter waits for
        // the write.
        saves.StartNewRun();
        saves.RunShuffleData().LevelIndex = 2;  // past the story pieces, on the run's first match
        saves.SaveLevelData(saves.RunShuffleData());
    });
    ASSERT_TRUE(ReachLobbyScreen());
    LobbyCanvas* lobby = Screen();
    ASSERT_TRUE(lobby->ContinueButton()->gameObject()->activeSelf());
    EXPECT_FALSE(lobby->StartButton()->gameObject()->activeSelf());
    // The run's levels are shuffled, so the name is taken from the restored run before the touch
    // and compared with the scene that loads.
    const std::string level = Runs()->Shuffler().GetCurrentLevelName();

    Tap(lobby->ContinueButton());
    EXPECT_FALSE(lobby->ButtonsCanvasGroup()->interactable()) << "no second press while leaving";
    ASSERT_TRUE(ReachMatchOn(level)) << ::testing::PrintToString(scenesLoaded);
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 1);
    EXPECT_EQ(Runs()->CurrentMapSceneName, level) << "the run goes on where it stood";
}

// One listed challenge: the key that finds its slot, the scene its match loads and the title
// expected on the slot and on the summary.
struct ChallengeCase {
    const char* unlockKey;
    const char* scene;
    const char* title;
    std::vector<const char*> wonBefore;  // the earlier challenges of its set, when it is its set's last
    // GoogleTest finds this friend through the argument's type and uses it to print the parameter,
    // so a failing case is reported by its key and not as raw bytes.
    friend void PrintTo(const ChallengeCase& c, std::ostream* os) { *os << c.unlockKey; }
};

// Lobby already derives from GoogleTest's Test class, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ChallengeFromTheList : public Lobby, public ::testing::WithParamInterface<ChallengeCase> {};

TEST_P(ChallengeFromTheList, IsListedUnderItsTitleAndStartsItsMatchByTouch) {
    const ChallengeCase& c = GetParam();
    RelaunchAfter([&](virel::SaveGameManager& saves) {
        PastTheStoryWithEveryNoticeSeen(saves);
        // A win is stored under the challenge's key with the won suffix. Without these keywords
        // the last challenge of a set stays locked and its slot shows no title of its own, so the
        // label check below would fail.
        for (const char* won : c.wonBefore) {
            saves.TrySetKeyword(std::string(won) + virel::ChallengeDefinition::CHALLENGE_WON_SUFFIX, false);
        }
    });
    ASSERT_TRUE(ReachLobbyScreen());
    // A notice would lie over the challenges button; the frames give one time to open before its
    // absence is checked.
    Frames(10);
    ASSERT_FALSE(Screen()->Notices()->IsOpen());
    Tap(Screen()->ChallengesButton());
    virel::ChallengeListCanvas* list = nullptr;
    // The list opens a while after the touch, so the current canvas is asked for again at each
    // check and the cast stays null until it is the list.
    ASSERT_TRUE(RunUntil([&] {
        list = dynamic_cast<virel::ChallengeListCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return list != nullptr;
    }, 120));
    virel::ChallengeSlotUI* slot = list->SlotOf(c.unlockKey);
    ASSERT_NE(slot, nullptr) << "the list offers it";
    EXPECT_EQ(slot->Label()->text(), c.title);

    // A slot below the visible part of the list is dragged into view first, as a player would.
    const float viewportBottom = list->ScrollRect()->viewport()->GetWorldCorners()[0].y;
    // This is a function and not a stored value because the slot moves with each drag, while the
    // viewport's edge above stays where it is.
    const auto slotBottom = [&] { return slot->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners()[0].y; };
    // Each drag moves the finger up by 10 steps of 15, 150 in all. If the list follows it one to
    // one, a slot 200 below the edge needs two drags. A slot already in view gets none, and after
    // five the assertion below decides.
    for (int drag = 0; drag < 5 && slotBottom() < viewportBottom; ++drag) {
        const glm::vec2 from = CentreOf(list->ScrollRect());
        sim->BeginTouch(1, from);
        Frames(1);
        for (int step = 1; step <= 10; ++step) {
            sim->MoveTouch(1, from + glm::vec2(0.0f, 15.0f * static_cast<float>(step)));
            Frames(1);
        }
        sim->EndTouch(1, from + glm::vec2(0.0f, 150.0f));
        // The list may still be moving after the finger is lifted, so it gets time to settle
        // before the slot is measured or tapped.
        Frames(30);
    }
    // The half unit allows for rounding in the layout.
    ASSERT_GE(slotBottom(), viewportBottom - 0.5f) << "the slot can be brought into view";

    Tap(slot);
    virel::ChallengeSummaryCanvas* summary = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        summary = dynamic_cast<virel::ChallengeSummaryCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return summary != nullptr;
    }, 60));
    EXPECT_EQ(summary->TitleText()->text(), c.title);
    EXPECT_TRUE(summary->PreviewFrame()->activeInHierarchy()) << "every shipped challenge has its board picture";
    const engine::ui::SpriteRef preview = summary->PreviewImage()->sprite();
    // The null check has to come first: if the picture were on no sheet, both sides of the
    // comparison below could be null and it would pass.
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview, engine::ui::SpriteSheet::Find(virel::ChallengeListCanvas::SelectedChallengeDefinition()->PreviewImage));
    Tap(summary->ConfirmButton());
    ASSERT_TRUE(ReachMatchOn(c.scene)) << ::testing::PrintToString(scenesLoaded);
    // The match must run as a challenge and not as a floor of the story run.
    EXPECT_TRUE(Runs()->InChallengeFloor());
    virel::ChallengeMapOverviewCanvas* overview = nullptr;
    // Reaching the Intro state is not yet the end: the board overview opens on top of it, and the
    // match starts only when its continue button is pressed.
    ASSERT_TRUE(RunUntil([&] {
        overview = dynamic_cast<virel::ChallengeMapOverviewCanvas*>(
            kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return overview != nullptr;
    }, 600));
    Tap(overview->ContinueButton());
    ASSERT_TRUE(RunUntil([] {
        return kestrel::Service<virel::MatchManager>::Instance()->CurrentState() == virel::MatchManager::State::Match;
    }, 600)) << "the challenge's match starts";
}

// Three cases run through the same test. Street Waves is the only one with an earlier win, since
// it stands last in its set and would otherwise be locked behind Forest Waves.
INSTANTIATE_TEST_SUITE_P(
    NewChallenges, ChallengeFromTheList,
    ::testing::Values(ChallengeCase{"CHALLENGE_PILLAR_GAUNTLET", "Level_Challenge_StonePillars", "Pillar Gauntlet", {}},
                      ChallengeCase{"CHALLENGE_FOREST_WAVES", "Level_ChallengeWaves_Forest", "Forest Waves", {}},
                      ChallengeCase{"CHALLENGE_STREET_WAVES", "Level_ChallengeWaves_Street", "Street Waves",
                                    {"CHALLENGE_FOREST_WAVES"}}));

} // namespace
} // namespace flowtest

namespace flowtest {
namespace {

TEST_F(Lobby, ChallengeListToSummaryToTheChallengesMatchByTouch) {
    // The helper has the signature RelaunchAfter expects, so it is passed as it is; no further
    // change to the record is needed.
    RelaunchAfter(PastTheStoryWithEveryNoticeSeen);
    ASSERT_TRUE(ReachLobbyScreen());
    LobbyCanvas* lobby = Screen();
    Frames(10);
    ASSERT_FALSE(lobby->Notices()->IsOpen());

    Tap(lobby->ChallengesButton());
    virel::ChallengeListCanvas* list = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
        list = dynamic_cast<virel::ChallengeListCanvas*>(canvases->CurrentScreenCanvas());
        return list != nullptr;
    }, 120));
    // Both slots come from a record without any win, which is why one can be opened and the other
    // is still locked.
    virel::ChallengeSlotUI* pillars = list->SlotOf("CHALLENGE_STONE_PILLARS");
    virel::ChallengeSlotUI* courtyard = list->SlotOf("CHALLENGE_COURTYARD");
    ASSERT_NE(pillars, nullptr);
    ASSERT_NE(courtyard, nullptr);
    EXPECT_EQ(courtyard->Label()->text(), "The Courtyard");
    EXPECT_EQ(courtyard->IconSprite(), "ChallengeIcons/NewCharacter") << "new, with a reward character";
    EXPECT_EQ(pillars->IconSprite(), "ChallengeIcons/Locked");
    // The icon's name alone proves little, as a name can be on no sheet; the lookup shows that
    // there is a picture behind it.
    EXPECT_NE(engine::ui::SpriteSheet::Find(courtyard->IconSprite()), nullptr) << "the icon is on a shipped sheet";
    EXPECT_EQ(pillars->Label()->text(), "Win the others first") << "the set's last waits for the earlier ones";

    // The list is longer than the screen: the last slot starts below the list's clipped viewport
    // and a drag brings it into view.
    virel::ChallengeSlotUI* last = list->ChallengeSetSlots().back().back();
    // Measured anew at each call, because the slot moves with the list. Corner 0 is at the bottom,
    // and y grows upwards.
    const auto lowestEdge = [&] { return last->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners()[0].y; };
    const float viewportBottom = list->ScrollRect()->viewport()->GetWorldCorners()[0].y;
    EXPECT_GE(viewportBottom, 0.0f) << "the viewport ends on the screen";
    // This is a precondition of the drag: if the whole list fitted, the slot would be in view
    // without any scrolling and the check after the drag would prove nothing.
    ASSERT_LT(lowestEdge(), viewportBottom) << "the shipped list does not fit at once";
    const glm::vec2 from = CentreOf(list->ScrollRect());
    sim->BeginTouch(1, from);
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        // Ten steps of 30, one per frame, move the finger up by 300, and the content goes up with
        // it.
        sim->MoveTouch(1, from + glm::vec2(0.0f, 30.0f * static_cast<float>(step)));
        Frames(1);
    }
    sim->EndTouch(1, from + glm::vec2(0.0f, 300.0f));
    Frames(30);
    EXPECT_GE(lowestEdge(), viewportBottom - 0.5f) << "dragged up, the last slot is fully in view";
    sim->BeginTouch(1, from);
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        // The same distance downwards takes the list back, because the slots tapped next are above
        // the last one and the tap helper does not scroll.
        sim->MoveTouch(1, from - glm::vec2(0.0f, 30.0f * static_cast<float>(step)));
        Frames(1);
    }
    sim->EndTouch(1, from - glm::vec2(0.0f, 300.0f));
    Frames(30);
    ASSERT_LT(lowestEdge(), viewportBottom) << "and dragged back down for the slots above";

    Tap(pillars);
    // There is no event to wait for when nothing should happen, so a few frames pass and the list
    // must still be the current canvas.
    Frames(5);
    EXPECT_EQ(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas(), list)
        << "a slot locked behind the earlier challenge does not open";

    Tap(courtyard);
    virel::ChallengeSummaryCanvas* summary = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        summary = dynamic_cast<virel::ChallengeSummaryCanvas*>(
            kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return summary != nullptr;
    }, 60));
    EXPECT_EQ(summary->NumberText()->text(), "1");
    EXPECT_EQ(summary->TitleText()->text(), "The Courtyard");
    EXPECT_TRUE(summary->RewardCharacterButtonRoot()->activeSelf());
    // The expected counts follow from the chosen definition's team, not from fixed numbers. A team
    // of 1 shows both empty frames, a team of 2 only the left one and a team of 3 neither.
    const std::size_t team = virel::ChallengeListCanvas::SelectedChallengeDefinition()->GetTeam().size();
    EXPECT_EQ(summary->InstantiatedPortraits().size(), team);
    EXPECT_EQ(summary->EmptyPortraitFrameRight()->activeSelf(), team < 2);
    EXPECT_EQ(summary->EmptyPortraitFrameLeft()->activeSelf(), team < 3);
    {
        // Left and right walk reward button, portraits, confirm button.
        auto* reward = summary->RewardCharacterButtonRoot()->GetComponent<virel::UIButton>();
        auto* first = summary->InstantiatedPortraits().front()->GetComponent<virel::UIButton>();
        auto* lastPortrait = summary->InstantiatedPortraits().back()->GetComponent<virel::UIButton>();
        // Null at both ends means the walk stops there and does not wrap round: nothing is left of
        // the reward button and nothing right of the confirm button.
        EXPECT_EQ(reward->navigation().selectOnLeft.get(), nullptr);
        EXPECT_EQ(reward->navigation().selectOnRight.get(), first);
        EXPECT_EQ(first->navigation().selectOnLeft.get(), reward);
        EXPECT_EQ(summary->ConfirmButton()->navigation().selectOnLeft.get(), lastPortrait);
        EXPECT_EQ(summary->ConfirmButton()->navigation().selectOnRight.get(), nullptr);
    }
    for (const auto& portrait : summary->InstantiatedPortraits()) {
        // A face on every card: the character's picture, or without one the first letter of its name.
        engine::Transform* avatar = portrait->transform()->Find("Avatar");
        engine::Transform* initial = portrait->transform()->Find("Avatar/Initial");
        // The letter's object has to exist on a card with a picture too; there only its text is
        // empty.
        ASSERT_NE(initial, nullptr);
        const engine::ui::SpriteRef sprite = avatar->gameObject()->GetComponent<engine::ui::Image>()->sprite();
        // The plain circle does not count as a picture, so a card that shows only the circle needs
        // the letter.
        const bool picture = sprite != nullptr && sprite->name != "Interface/Circle";
        // The two values must differ, so exactly one holds: a picture with no letter, or a letter
        // with no picture. Both together fail, and so does a blank card.
        EXPECT_NE(picture, !initial->gameObject()->GetComponent<virel::VirelText>()->text().empty()) << portrait->name();
    }

    Tap(summary->ConfirmButton());
    // The bare key marks the challenge as played, while a win has the suffix added. It is checked
    // before the wait, so it cannot depend on the match having loaded.
    EXPECT_TRUE(Saves()->CheckKeyword("CHALLENGE_COURTYARD")) << "the challenge counts as played at once";
    ASSERT_TRUE(ReachMatchOn("Level_Courtyard")) << ::testing::PrintToString(scenesLoaded);
    EXPECT_TRUE(Runs()->InChallengeFloor());
    virel::ChallengeMapOverviewCanvas* overview = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        overview = dynamic_cast<virel::ChallengeMapOverviewCanvas*>(
            kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return overview != nullptr;
    }, 600)) << "the challenge shows its board before the match";
    EXPECT_EQ(overview->TitleText()->text(), "The Courtyard");
    EXPECT_TRUE(overview->CharacterInfoGroup()->activeSelf()) << "the first pawn of the player's team is described";
    // The panel is compared with the pawn the board has selected, so the test holds whichever
    // character leads the team.
    virel::PawnHandler* described = kestrel::Service<virel::BoardManager>::Instance()->SelectedPawn();
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(overview->CharacterInfoName()->text(), described->DisplayName);
    int shownPips = 0;
    for (const auto& pip : overview->HealthPointsHandler()->Pips()) {
        // Only pips whose active part is switched on are counted. A handler can hold more pips
        // than the pawn has hit points: 5 pips with 3 lit count as 3.
        shownPips += pip->PipActive() != nullptr && pip->PipActive()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shownPips, described->HP()) << "its hit points as pips";

    // The panel opens the pawn's challenge profile; closing it comes back to the board.
    Tap(overview->CharacterInfoButton());
    virel::MatchProfileCanvas* profile = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        profile = dynamic_cast<virel::MatchProfileCanvas*>(
            kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return profile != nullptr;
    }, 120)) << "the profile opens";
    EXPECT_EQ(profile->CharacterNameText()->text(), described->DisplayName);
    // The profile gets time to finish opening before its close button is located and tapped.
    Frames(30);
    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] {
        // Compared by pointer: the very overview that was open before must return, since its
        // continue button is pressed further down.
        return kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas() == overview;
    }, 120)) << "closing it shows the board again";
    // Looking at the profile must not start the match behind it.
    EXPECT_EQ(kestrel::Service<virel::MatchManager>::Instance()->CurrentState(), virel::MatchManager::State::Intro);

    Tap(overview->ContinueButton());
    ASSERT_TRUE(RunUntil([] {
        return kestrel::Service<virel::MatchManager>::Instance()->CurrentState() == virel::MatchManager::State::Match;
    }, 600));
    EXPECT_TRUE(InState(State::InMatch));
}

} // namespace
} // namespace flowtest

namespace flowtest {
namespace {

TEST_F(Lobby, StartingAnotherChallengeWhileOneIsSavedAsksFirstAndCancellingKeepsIt) {
    RelaunchAfter([](virel::SaveGameManager& saves) {
        PastTheStoryWithEveryNoticeSeen(saves);
        // The key is written straight into the record. It is enough for the list to mark the
        // challenge and for the summary to ask before it starts another.
        saves.saveData()->SavedChallengeKey = "CHALLENGE_COURTYARD";
    });
    ASSERT_TRUE(ReachLobbyScreen());
    Frames(10);
    Tap(Screen()->ChallengesButton());
    virel::ChallengeListCanvas* list = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        list = dynamic_cast<virel::ChallengeListCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return list != nullptr;
    }, 120));
    EXPECT_TRUE(list->SlotOf("CHALLENGE_COURTYARD")->SaveGameIcon()->activeSelf()) << "the saved one is marked";
    Tap(list->SlotOf("CHALLENGE_PILLAR_GAUNTLET"));
    virel::ChallengeSummaryCanvas* summary = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        summary = dynamic_cast<virel::ChallengeSummaryCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        return summary != nullptr;
    }, 60));

    // Presses the start button and returns the question, or null if none appears in time. The
    // wait's own result is not needed, because the pointer already tells. It is used twice: for
    // the answer that cancels and for the one that confirms.
    const auto askedFirst = [&]() -> virel::ConfirmationPopup* {
        Tap(summary->ConfirmButton());
        virel::ConfirmationPopup* popup = nullptr;
        RunUntil([&] { return (popup = engine::FindObjectOfType<virel::ConfirmationPopup>()) != nullptr; }, 60);
        return popup;
    };
    virel::ConfirmationPopup* popup = askedFirst();
    ASSERT_NE(popup, nullptr) << "another challenge's saved match is not thrown away unasked";
    // The numbers are those of the challenges in the list: 1 is The Courtyard, whose match is
    // saved, and 2 is the Pillar Gauntlet.
    EXPECT_EQ(popup->MainText(), "Challenge 1 has a match under way. Starting challenge 2 ends it.");
    // The popup is found as soon as its object exists; the frames let it finish opening before it
    // is touched.
    Frames(60);
    Tap(popup->CloseButton());
    // The old popup must be gone before the question is asked again, or the second search could
    // find this one.
    ASSERT_TRUE(RunUntil([] { return engine::FindObjectOfType<virel::ConfirmationPopup>() == nullptr; }, 60));
    EXPECT_EQ(Saves()->GetSavedChallengeKey(), "CHALLENGE_COURTYARD") << "cancelling keeps the saved match";
    EXPECT_EQ(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas(), summary);

    // Cancelling returned to the same summary, so the same button can ask once more.
    popup = askedFirst();
    ASSERT_NE(popup, nullptr);
    Frames(60);
    Tap(popup->ConfirmButton());
    ASSERT_TRUE(ReachMatchOn("Level_Challenge_StonePillars")) << ::testing::PrintToString(scenesLoaded);
    // Only the old key is ruled out, because the challenge just started may store its own.
    EXPECT_NE(Saves()->GetSavedChallengeKey(), "CHALLENGE_COURTYARD") << "confirming ends the saved match";
}

TEST_F(Lobby, EscapeQuitsFromTheLobby) {
    RelaunchAfter([](virel::SaveGameManager& saves) {
        saves.SetTutorialComplete();
        saves.TrySetKeyword(NotificationPopupHandler::FirstTimeSeenLobby, false);
    });
    ASSERT_TRUE(ReachLobbyScreen());
    // ReachLobbyScreen adds only a touchscreen, so the keyboard is added here and gets a frame
    // before its first key.
    sim->AddKeyboard();
    Frames(1);
    // Checked before the key press, so that a request already present could not pass for the
    // effect of Escape.
    EXPECT_FALSE(engine::Application::QuitRequested());
    sim->PressKey(engine::Key::Escape);
    Frames(1);
    sim->ReleaseKey(engine::Key::Escape);
    Frames(1);
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(Lobby, ASaveFromANewerVersionLeavesOnlyTheWayOutOfTheGame) {
    RelaunchAfter([](virel::SaveGameManager& saves) {
        saves.SetTutorialComplete();
        // A version above the one this program writes stands for a record from a later release.
        // The field is set directly, and the second launch has to notice it while loading.
        saves.saveData()->Version = virel::SaveGameManager::SAVE_VERSION + 2;
    });
    ASSERT_TRUE(ReachLobbyScreen());
    ASSERT_TRUE(Saves()->SaveFromFutureDetected());
    virel::ConfirmationPopup* popup = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (popup = eng().FindObjectOfType<virel::ConfirmationPopup>()) != nullptr; }, 60));
    Frames(2);
    // The popup keeps its close button, but the button is hidden; the null check makes the next
    // line safe to evaluate.
    ASSERT_NE(popup->CloseButton(), nullptr);
    EXPECT_FALSE(popup->CloseButton()->gameObject()->activeInHierarchy()) << "no way back into the lobby";
    // Hiding the button is not enough, since a cancel shortcut would also close the popup and
    // leave the player in the lobby.
    EXPECT_FALSE(popup->AllowCancelShortcut());
    // Detecting the newer save must not quit by itself; the request comes only with the player's
    // confirmation.
    EXPECT_FALSE(engine::Application::QuitRequested());
    Tap(popup->ConfirmButton());
    Frames(2);
    EXPECT_TRUE(engine::Application::QuitRequested());
}

} // namespace
} // namespace flowtest

namespace flowtest {
namespace {

// One picture, none, and a name on no sheet: only the first shows a frame, and a
// summary opened after the picture's does not keep the picture.
TEST_F(Lobby, TheChallengeSummaryShowsThePreviewPictureAndHidesTheFrameWithoutOne) {
    RelaunchAfter(PastTheStoryWithEveryNoticeSeen);
    ASSERT_TRUE(ReachLobbyScreen());
    Frames(10);
    ASSERT_FALSE(Screen()->Notices()->IsOpen());
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    // The canvas is fetched from the manager before it is the current screen, so its definitions
    // can be replaced before the list is opened.
    auto* list = dynamic_cast<virel::ChallengeListCanvas*>(canvases->ChallengeListCanvas());
    ASSERT_NE(list, nullptr);
    // All four entries use the same scene and team, so the picture is the only difference that
    // matters. The entry LAST is there to take the final place of the set, which waits for wins in
    // the earlier ones; the three entries under test therefore stay open.
    list->SetDefinitions(virel::ChallengeDefinitions::FromJson(engine::Json::parse(R"({"ChallengeSets": [
        {"DisplayName": "s", "ChallengeList": [
            {"Scene": "Level_Courtyard", "UnlockKey": "PICTURE", "CanUnlock": true, "PreviewImage": "ChallengePreviews/Courtyard",
             "TeamMember1": {"Type": "Virel"}},
            {"Scene": "Level_Courtyard", "UnlockKey": "NO_PICTURE", "CanUnlock": true, "TeamMember1": {"Type": "Virel"}},
            {"Scene": "Level_Courtyard", "UnlockKey": "LOST_PICTURE", "CanUnlock": true,
             "PreviewImage": "ChallengePreviews/NoSuchBoard", "TeamMember1": {"Type": "Virel"}},
            {"Scene": "Level_Courtyard", "UnlockKey": "LAST", "CanUnlock": true, "TeamMember1": {"Type": "Virel"}}]}]})"),
                                                               "test"));
    Tap(Screen()->ChallengesButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == list; }, 120));

    struct Case {
        const char* key;
        bool picture;
    };
    for (const Case& c : {Case{"PICTURE", true}, Case{"NO_PICTURE", false}, Case{"LOST_PICTURE", false}}) {
        // Adds the key to each failure message in this round, since the same checks run for all
        // three entries.
        SCOPED_TRACE(c.key);
        virel::ChallengeSlotUI* slot = list->SlotOf(c.key);
        ASSERT_NE(slot, nullptr);
        Tap(slot);
        virel::ChallengeSummaryCanvas* summary = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            summary = dynamic_cast<virel::ChallengeSummaryCanvas*>(canvases->CurrentScreenCanvas());
            return summary != nullptr;
        }, 60));
        Frames(2);
        // The frame and the picture are checked separately: a name that is on no sheet must give
        // no sprite and also hide the frame, just as having no name does.
        EXPECT_EQ(summary->PreviewFrame()->activeInHierarchy(), c.picture);
        EXPECT_EQ(summary->PreviewImage()->sprite() != nullptr, c.picture);
        if (c.picture) {
            EXPECT_EQ(summary->PreviewImage()->sprite(), engine::ui::SpriteSheet::Find("ChallengePreviews/Courtyard"));
        }
        Tap(summary->BackButton());
        // The list must be current again before the next round taps a slot in it.
        ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == list; }, 60));
    }
}

} // namespace
} // namespace flowtest

namespace flowtest {
namespace {

// The discard question with a pad only: south presses the screen's start button and then the
// question's own choice (keep), east declines, the d-pad moves to the other answer.
TEST_F(Lobby, AGamepadStartsAChallengeAndAnswersTheDiscardQuestion) {
    RelaunchAfter([](virel::SaveGameManager& saves) {
        PastTheStoryWithEveryNoticeSeen(saves);
        saves.saveData()->SavedChallengeKey = "CHALLENGE_COURTYARD";
    });
    ASSERT_TRUE(ReachLobbyScreen());
    Frames(10);
    // Touch is used as far as the summary. The pad is added only there, so that everything after
    // it is done with the pad alone.
    Tap(Screen()->ChallengesButton());
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    virel::ChallengeListCanvas* list = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (list = dynamic_cast<virel::ChallengeListCanvas*>(canvases->CurrentScreenCanvas())) != nullptr; }, 120));
    Tap(list->SlotOf("CHALLENGE_PILLAR_GAUNTLET"));
    virel::ChallengeSummaryCanvas* summary = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (summary = dynamic_cast<virel::ChallengeSummaryCanvas*>(canvases->CurrentScreenCanvas())) != nullptr; }, 60));

    engine::Gamepad* pad = sim->AddGamepad("XInputController", true);
    Frames(2);
    // Like a tap, a push needs one frame with the button down and one with it released.
    const auto push = [&](engine::InputControl* button) {
        sim->Press(button);
        Frames(1);
        sim->Release(button);
        Frames(1);
    };
    const auto popupNow = [] { return engine::FindObjectOfType<virel::ConfirmationPopup>(); };
    // South presses the summary's start button, and the popup is returned after it has had time to
    // open. Null means that no question came.
    const auto asked = [&]() -> virel::ConfirmationPopup* {
        push(pad->buttonSouth());
        virel::ConfirmationPopup* popup = nullptr;
        RunUntil([&] { return (popup = popupNow()) != nullptr; }, 60);
        Frames(60);
        return popup;
    };
    // Each answer is followed by this wait, so that the next search for a popup cannot find the
    // one being closed.
    const auto closed = [&] { return RunUntil([&] { return popupNow() == nullptr; }, 60); };

    virel::ConfirmationPopup* popup = asked();
    ASSERT_NE(popup, nullptr) << "south presses the summary's start button";
    // No direction was pushed before this, so south takes the answer the question itself offers,
    // which is to keep the saved match.
    push(pad->buttonSouth());
    ASSERT_TRUE(closed()) << "south takes the question's own choice: keep the saved match";
    EXPECT_EQ(Saves()->GetSavedChallengeKey(), "CHALLENGE_COURTYARD");
    EXPECT_EQ(canvases->CurrentScreenCanvas(), summary);

    popup = asked();
    ASSERT_NE(popup, nullptr);
    push(pad->buttonEast());
    ASSERT_TRUE(closed()) << "east declines";
    EXPECT_EQ(Saves()->GetSavedChallengeKey(), "CHALLENGE_COURTYARD");

    popup = asked();
    ASSERT_NE(popup, nullptr);
    // The side of the confirm button is read from the layout, so the test does not depend on which
    // way round the two answers are placed.
    const bool confirmIsRight = CentreOf(popup->ConfirmButton()).x > CentreOf(popup->CloseButton()).x;
    engine::InputControl* towardsConfirm = pad->dpad()->GetChild(confirmIsRight ? "right" : "left");
    ASSERT_NE(towardsConfirm, nullptr);
    push(towardsConfirm);  // the first push puts the focus on the question's own choice
    // The second push moves the focus from the keep answer to the confirm button. With only one
    // push, south would keep the saved match and the new one would not load.
    push(towardsConfirm);
    push(pad->buttonSouth());
    ASSERT_TRUE(ReachMatchOn("Level_Challenge_StonePillars")) << ::testing::PrintToString(scenesLoaded);
    EXPECT_NE(Saves()->GetSavedChallengeKey(), "CHALLENGE_COURTYARD") << "confirming ends the saved match";
}

} // namespace
} // namespace flowtest
