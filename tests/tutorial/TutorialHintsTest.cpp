// The in-match hints on a real match: when each starts, what ends it and what it stores.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Tutorial/TutorialManager.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::TutorialManager;

// Checks the hints that a running match offers, by recording the manager's static events in texts
// and dismissals and by reading back the keywords it stores. Start prepares the save and its
// chapter first, then loads and starts the match, then subscribes. Aim holds an aim for a length
// of time, and the tests end it by a notification or by stopping. Tests that need other settings
// or an unstarted match do these steps themselves, in the same order.
class TutorialHints : public MatchHarness {
protected:
    void Start(int chapter) {
        AddSaveService(chapter > 0);
        // The chapter decides which hints are on offer, so it is written before the run service
        // and the match exist.
        save->saveData()->RunShufflerData.ChapterIndex = chapter;
        AddRunService();
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(kestrel::Service<TutorialManager>::IsValid()) << "the match scene carries the hints";
        hints = kestrel::Service<TutorialManager>::Instance();
        player = FirstOf(virel::Team::Team1);
        // The events are static and outlive a match, and the handlers capture this, so the
        // subscriptions are kept as members beside the data they fill.
        shown = TutorialManager::OnTutorialTextNeeded.Subscribe([this](const std::string& text) { texts.push_back(text); });
        dismissed = TutorialManager::OnTutorialDismiss.Subscribe([this] { ++dismissals; });
    }
    void Aim(float seconds) {
        // Starts the aim and leaves it running; a test that wants it ended must do so itself.
        // Seconds become frames at 60 a second, so 2.9 gives 174.
        board->SetAimStarted(player);
        Frames(static_cast<int>(seconds * 60.0f));
    }
    // "none" means that no hint has come up yet, which differs from TutorialHasBeenShown, the
    // value left once the hints are over for this match.
    std::string Active() const { return hints->CurrentActiveTutorial().value_or("none"); }

    TutorialManager* hints = nullptr;
    virel::PawnHandler* player = nullptr;
    std::vector<std::string> texts;
    int dismissals = 0;
    engine::Subscription shown;
    engine::Subscription dismissed;
};

// Four seconds is well past the three that bring up the cancel hint in chapter one, so the silence
// here comes from the chapter.
TEST_F(TutorialHints, TheScriptedChapterOffersNoHint) {
    Start(0);
    Aim(4.0f);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(Active(), "none");
}

TEST_F(TutorialHints, AnAimHeldThreeSecondsShowsTheCancelHintAndCancellingStoresIt) {
    Start(1);
    // 174 frames stay just below the threshold of 180; the ten that follow make 184 and cross it.
    Aim(2.9f);
    EXPECT_TRUE(texts.empty()) << "not before three seconds";
    Frames(10);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("cancel"), std::string::npos) << texts[0];
    EXPECT_EQ(Active(), TutorialManager::TutorialThrowCancel);
    hints->NotifyThrowCancelled();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(save->CheckKeyword(TutorialManager::TutorialThrowCancel));
    EXPECT_EQ(Active(), TutorialManager::TutorialHasBeenShown);
    // The second aim is long enough to earn a hint, so the unchanged count shows that the match
    // has used up its one.
    Aim(4.0f);
    EXPECT_EQ(texts.size(), 1u) << "one hint per match";
}

TEST_F(TutorialHints, AShortAimEndsTheHintsForTheMatchAndAThrowInsteadOfACancelStoresNothing) {
    struct Case {
        float seconds;
        size_t texts;
    };
    // Two seconds are 120 frames and bring no hint; 3.5 seconds are 210 and bring one. Stopping
    // the aim ends the hints in both cases, but only a cancel would store the keyword.
    for (const Case& c : {Case{2.0f, 0u}, Case{3.5f, 1u}}) {
        Start(1);
        Aim(c.seconds);
        board->SetAimStopped(player);
        EXPECT_EQ(texts.size(), c.texts) << c.seconds;
        EXPECT_EQ(Active(), TutorialManager::TutorialHasBeenShown);
        EXPECT_FALSE(save->CheckKeyword(TutorialManager::TutorialThrowCancel));
        Aim(4.0f);
        EXPECT_EQ(texts.size(), c.texts) << "nothing more this match";
        TearDown();
        SetUp();
        // These belong to the test fixture and not to the match, so rebuilding the match does not
        // empty them.
        texts.clear();
        dismissals = 0;
    }
}

TEST_F(TutorialHints, WithTheCancelLearntTheCriticalThrowHintUsesTheButtonTextWhenThrowsAreByButtons) {
    struct Case {
        virel::ThrowControlType control;
        const char* words;
    };
    for (const Case& c : {Case{virel::ThrowControlType::Default, "Let go"}, Case{virel::ThrowControlType::Buttons, "Press Throw"}}) {
        AddSaveService(true);
        // With the cancel keyword already stored, the same long aim brings up the critical throw
        // hint instead. Start is not used because keyword and control type have to be in the save
        // before the match loads.
        save->TrySetKeyword(TutorialManager::TutorialThrowCancel, false);
        save->saveData()->Settings.ThrowControlType = c.control;
        AddRunService();
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        hints = kestrel::Service<TutorialManager>::Instance();
        player = FirstOf(virel::Team::Team1);
        shown = TutorialManager::OnTutorialTextNeeded.Subscribe([this](const std::string& text) { texts.push_back(text); });
        // 3.2 seconds are 192 frames, enough to pass the 180 of the threshold.
        Aim(3.2f);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.words), std::string::npos) << texts[0];
        hints->NotifyCriticalThrow();
        EXPECT_TRUE(save->CheckKeyword(TutorialManager::TutorialCriticalThrow));
        TearDown();
        SetUp();
        texts.clear();
    }
}

TEST_F(TutorialHints, FromChapterTwoSelectingShowsTheDeselectHintAndATapOnTheWorldCompletesIt) {
    Start(2);
    engine::InputSimulator sim;
    sim.AddTouchscreen();
    Frames(1);
    auto screenOf = [](const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    };
    auto tap = [&](glm::vec2 at) {
        sim.BeginTouch(1, at);
        Frames(1);
        sim.EndTouch(1, at);
        Frames(2);
    };
    // A real touch, so that selection runs through the game's own input path; the same path has to
    // deselect her below.
    tap(screenOf(player->transform()->position()));
    ASSERT_EQ(board->SelectedPawn(), player);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Active(), TutorialManager::TutorialDeselectCharacter);
    // Beyond the board's far corner: the world, not a tile.
    tap(screenOf(glm::vec3(-3.0f, 0.0f, 10.0f)));
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    EXPECT_TRUE(save->CheckKeyword(TutorialManager::TutorialDeselectCharacter));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(TutorialHints, APawnLookedAtOnTheLoadoutsMapShowsNoHintButTheFirstSelectionInTheMatchDoes) {
    AddSaveService(true);
    save->saveData()->RunShufflerData.ChapterIndex = 3;
    AddRunService();
    // The steps of Start without StartMatch, so the match stays behind its loadout while a pawn is
    // looked at.
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    Frames(2);
    ASSERT_TRUE(kestrel::Service<TutorialManager>::IsValid());
    hints = kestrel::Service<TutorialManager>::Instance();
    shown = TutorialManager::OnTutorialTextNeeded.Subscribe([this](const std::string& text) { texts.push_back(text); });
    ASSERT_NE(match->CurrentState(), virel::MatchManager::State::Match) << "the match waits behind its loadout";
    board->SetSelectedCharacter(FirstOf(virel::Team::Team2));
    Frames(2);
    EXPECT_TRUE(texts.empty()) << "an opponent chosen on the map is no pawn to deselect";
    EXPECT_EQ(Active(), "none");

    // Clears the opponent first, so the selection after the start is a new one.
    board->SetSelectedCharacter(nullptr);
    ASSERT_TRUE(StartMatch());
    board->SetSelectedCharacter(FirstOf(virel::Team::Team1));
    Frames(2);
    EXPECT_EQ(Active(), TutorialManager::TutorialDeselectCharacter);
    EXPECT_EQ(texts.size(), 1u);
}

} // namespace
} // namespace vtest
