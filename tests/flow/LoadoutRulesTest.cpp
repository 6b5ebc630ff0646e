// The loadout's rules on a real match intro: which slot an ally goes to, what
// the saved lineup loads, what the start writes, the locked memoria, and a
// roster too short for the level.
#include <gtest/gtest.h>

#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::CharacterTypes;
using virel::MatchIntroCanvas;
using virel::MemoriaTypes;
constexpr CharacterTypes None = CharacterTypes::None;
constexpr CharacterTypes Lu = CharacterTypes::Lu;
constexpr CharacterTypes Sun = CharacterTypes::Sun;
constexpr CharacterTypes James = CharacterTypes::James;

class LoadoutRules : public vtest::MatchHarness {
protected:
    // OpenField has three player start tiles: two allies.
    MatchIntroCanvas* Intro(std::vector<CharacterTypes> roster, std::vector<CharacterTypes> lineup) {
        // The save record is filled before the map loads, so the loadout finds this roster and
        // lineup when it opens and needs no later refresh.
        AddSaveService();
        save->Roster() = std::move(roster);
        save->Lineup() = std::move(lineup);
        EXPECT_TRUE(LoadMatchAsset("OpenField"));
        EXPECT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
        Frames(2);
        // The cast gives null when another canvas is current. The helper returns a value, and
        // GoogleTest's fatal assertions work only in void functions, so this check records the
        // failure and goes on; each test asserts the pointer again before it uses it.
        auto* intro = dynamic_cast<MatchIntroCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        EXPECT_NE(intro, nullptr) << "the story match opens on its loadout";
        return intro;
    }
    // ToggleAlly takes a position in GetAllies, so the tests look the position up instead of
    // relying on the list's order. An ally that is not listed gives the list's size, an index
    // ToggleAlly ignores.
    static int IndexOf(MatchIntroCanvas* intro, CharacterTypes ally) {
        const auto allies = intro->GetAllies();
        return static_cast<int>(std::find(allies.begin(), allies.end(), ally) - allies.begin());
    }
};

TEST_F(LoadoutRules, AlliesGoToTheFreeSlotAndAFullLoadoutReplacesTheOlderPick) {
    // A lineup with only the heroine leaves both ally slots empty, which the first step below
    // depends on.
    MatchIntroCanvas* intro = Intro({Lu, Sun, James}, {CharacterTypes::Virel});
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->GetRequiredAllyCount(), 2);
    struct Step {
        CharacterTypes toggled;
        CharacterTypes left;
        CharacterTypes right;
    };
    const Step steps[] = {
        {Lu, Lu, None},      // the left slot first
        {Sun, Lu, Sun},      // then the right
        {James, James, Sun}, // full: the side opposite the latest addition (right) is replaced
        {Lu, James, Lu},     // the latest was left, so the right goes now
        {Lu, James, None},   // a chosen ally toggles out of its slot
        {James, None, None},
    };
    // The steps are one sequence, not separate cases: each starts from the slots the one before it
    // left, so the first failing step can make later ones fail too.
    for (const Step& step : steps) {
        intro->ToggleAlly(IndexOf(intro, step.toggled));
        EXPECT_EQ(intro->SelectedAllyLeft(), step.left) << ToString(step.toggled);
        EXPECT_EQ(intro->SelectedAllyRight(), step.right) << ToString(step.toggled);
    }
    // A character outside the roster (listed from all allies) cannot be chosen.
    const auto allies = intro->GetAllies();
    // The roster's three allies take indices 0 to 2, so index 3 is the first character outside it,
    // and the list must be long enough to have one.
    ASSERT_GT(allies.size(), 3u);
    intro->ToggleAlly(3);
    // The last step left both slots empty, so a count of 0 means the toggle was refused.
    EXPECT_EQ(intro->GetSelectedAllyCount(), 0);
    // One index below the list and one past its end: both must be ignored without touching the
    // selection.
    intro->ToggleAlly(-1);
    intro->ToggleAlly(static_cast<int>(allies.size()));
    EXPECT_EQ(intro->GetSelectedAllyCount(), 0);
}

TEST_F(LoadoutRules, TheSavedLineupLoadsInOrderAndTheStartWritesTheHeroineFirst) {
    MatchIntroCanvas* intro = Intro({Lu, Sun, James}, {Sun, CharacterTypes::Virel, James, Lu});
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->SelectedAllyLeft(), Sun);
    EXPECT_EQ(intro->SelectedAllyRight(), James) << "the heroine's entry is skipped, the third ally left out";
    intro->StartMatch();
    // The written order is not the loaded one: {Sun, Virel, James, Lu} comes back as {Virel, Sun,
    // James}, with the heroine moved to the front and Lu dropped because the level has two ally
    // places.
    EXPECT_EQ(save->Lineup(), (std::vector<CharacterTypes>{CharacterTypes::Virel, Sun, James}));
    EXPECT_EQ(intro->CurrentState(), MatchIntroCanvas::State::None) << "the next match opens on the map again";
}

TEST_F(LoadoutRules, LockedMemoriaFollowTheAcquiredOnesAndCannotBeWorn) {
    MatchIntroCanvas* intro = Intro({Lu, Sun}, {CharacterTypes::Virel, Lu, Sun});
    ASSERT_NE(intro, nullptr);
    save->GetAcquiredVirelMemoria() = {MemoriaTypes::APOnCatch};
    save->GetUnlockedVirelMemoria() = {MemoriaTypes::APOnKnockOut, MemoriaTypes::APOnCatch};
    // The acquired memoria come first, then the unlocked ones not yet acquired. APOnCatch is in
    // both lists but appears once, so three entries give two results.
    EXPECT_EQ(intro->GetMemoria(), (std::vector<MemoriaTypes>{MemoriaTypes::APOnCatch, MemoriaTypes::APOnKnockOut}));
    intro->SetState(MatchIntroCanvas::State::MemoriaSelect);
    EXPECT_TRUE(intro->MemoriaButton(0).Button->interactable());
    EXPECT_FALSE(intro->MemoriaButton(1).Button->interactable());
    EXPECT_TRUE(intro->MemoriaButton(1).LockedContent->activeSelf());
    // This calls the selection directly, past the disabled button, so the refusal has to come from
    // SelectMemoria itself. It runs before the valid pick, while nothing is worn, so None shows
    // that nothing was stored.
    intro->SelectMemoria(1);
    EXPECT_EQ(save->VirelMemoria(), MemoriaTypes::None);
    intro->SelectMemoria(0);
    EXPECT_EQ(save->VirelMemoria(), MemoriaTypes::APOnCatch);
    EXPECT_TRUE(intro->MemoriaButton(0).SelectedContent->activeSelf());
}

TEST_F(LoadoutRules, ARosterShorterThanTheLevelStillLetsTheMatchStart) {
    MatchIntroCanvas* intro = Intro({Lu}, {CharacterTypes::Virel});
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->GetRequiredAllyCount(), 2);
    // Two places but one recruit: the start button has to wait for the smaller of the two numbers,
    // here 1, or this player could never leave the page.
    EXPECT_EQ(intro->GetChoosableAllyCount(), 1);
    intro->SetState(MatchIntroCanvas::State::AllySelect);
    EXPECT_FALSE(intro->AllyPageStartButton()->interactable()) << "the one ally there is is not chosen yet";
    intro->ToggleAlly(IndexOf(intro, Lu));
    EXPECT_TRUE(intro->AllyPageStartButton()->interactable()) << "every ally there is fills the team";
    intro->StartMatch();
    EXPECT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Match; }, 600));
    // The heroine and Lu; the second ally place stays empty.
    EXPECT_EQ(TeamOf(virel::Team::Team1).size(), 2u);
}

TEST_F(LoadoutRules, NoRecruitAtAllStartsWithTheHeroineAlone) {
    MatchIntroCanvas* intro = Intro({}, {CharacterTypes::Virel});
    ASSERT_NE(intro, nullptr);
    // With no recruit there is nothing to choose, so the button must be usable at once, without a
    // toggle.
    intro->SetState(MatchIntroCanvas::State::AllySelect);
    EXPECT_TRUE(intro->AllyPageStartButton()->interactable());
    intro->StartMatch();
    EXPECT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Match; }, 600));
    EXPECT_EQ(TeamOf(virel::Team::Team1).size(), 1u);
}

} // namespace
