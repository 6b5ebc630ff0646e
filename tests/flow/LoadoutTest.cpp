// The pre-match loadout through a player's hands: the run continued from the
// lobby, an ability and an ally changed on their pages, the match started and
// the choices found on the board.
#include <algorithm>
#include <optional>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/input/InputSimulator.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Lobby/LobbyCanvas.h"
#include "game/UI/Lobby/NotificationPopupHandler.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/flow/StartupFixture.h"

namespace flowtest {
namespace {

using virel::AbilityTypes;
using virel::CharacterTypes;
using virel::MatchIntroCanvas;
using Page = MatchIntroCanvas::State;

class Loadout : public StartupTest {
protected:
    void TearDown() override {
        // The simulator goes before the base fixture is torn down. Left to the member's own
        // destructor, it would outlive that teardown.
        sim.reset();
        StartupTest::TearDown();
    }
    template <typename T>
    static T* Current() {
        // Null while no canvas manager exists and while another kind of canvas is current, so this
        // can be polled during scene loads.
        return kestrel::Service<virel::CanvasManager>::IsValid()
                   ? dynamic_cast<T*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas())
                   : nullptr;
    }
    static glm::vec2 CentreOf(engine::Component* element) {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 50) and
        // (300, 90) give (200, 70).
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    void Tap(engine::Component* element) {
        // A fatal assertion leaves only this function, not the test that called it: the touch is
        // not sent, the failure is recorded and the test runs on.
        ASSERT_TRUE(element->gameObject()->activeInHierarchy()) << element->gameObject()->name() << " is not shown";
        const glm::vec2 at = CentreOf(element);
        sim->BeginTouch(1, at);
        // Press and release each get a frame of their own, so the game sees the finger down before
        // it sees it lifted. Both use touch id 1, which makes them one touch.
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    bool ReachPage(MatchIntroCanvas* intro, Page page) {
        return RunUntil([&] { return intro->CurrentState() == page; }, 120);
    }
    // A run under way in chapter 1 with three recruits and two abilities, continued from the lobby up to its loadout.
    MatchIntroCanvas* ContinueIntoTheLoadout() {
        Launch();
        // The first launch only serves to get a save record. The null check comes first because
        // the wait starts before the run service has to exist.
        EXPECT_TRUE(RunUntil([] { return Runs() != nullptr && !Runs()->CurrentMapSceneName.empty() && ActiveSceneIs(Runs()->CurrentMapSceneName); }))
            << "the tutorial's first map";
        virel::SaveGameManager& saves = *Saves();
        // The tutorial is marked complete and the lobby's notices as seen, so that none lies over
        // the continue button when the touch comes.
        saves.SetTutorialComplete();
        for (const char* seen : {virel::NotificationPopupHandler::FirstTimeSeenLobby,
                                 virel::NotificationPopupHandler::DifficultyPopUpSeen}) {
            saves.TrySetKeyword(seen, false);
        }
        saves.StartNewRun();
        // Roster, lineup and abilities are set after StartNewRun, so these values are the ones
        // saved whatever a new run sets up itself.
        saves.Roster() = {CharacterTypes::Lu, CharacterTypes::Sun, CharacterTypes::James};
        saves.Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Sun};
        saves.GetAcquiredVirelAbilities() = {AbilityTypes::PowerShot, AbilityTypes::Teleport};
        saves.SetVirelAbility(AbilityTypes::PowerShot);
        saves.SaveLevelData(saves.RunShuffleData());
        // The restart must wait for the write to finish, or the second launch could read the
        // record as it was before these changes.
        EXPECT_TRUE(RunUntil([] { return !Saves()->IsWriteRequested(); }));
        Restart();
        Launch();
        virel::LobbyCanvas* lobby = nullptr;
        EXPECT_TRUE(RunUntil([&] {
            lobby = Current<virel::LobbyCanvas>();
            // The lobby canvas alone is not enough: the continue button shows only once the saved
            // run is known.
            return lobby != nullptr && lobby->ContinueButton()->gameObject()->activeSelf();
        }));
        // The wait above cannot end this function when it fails, so a missing lobby is caught here
        // before it is dereferenced.
        if (lobby == nullptr) {
            return nullptr;
        }
        // The simulator is created after the restart, for the launch that receives the touches,
        // and the new touchscreen gets one frame before its first use.
        sim.emplace();
        sim->AddTouchscreen();
        Frames(1);
        Tap(lobby->ContinueButton());
        MatchIntroCanvas* intro = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (intro = Current<MatchIntroCanvas>()) != nullptr; }, 1200))
            << ::testing::PrintToString(scenesLoaded);
        return intro;
    }

    // Empty until ContinueIntoTheLoadout has reached the lobby. Tap dereferences it unchecked, so
    // no test may tap before that.
    std::optional<engine::InputSimulator> sim;
};

TEST_F(Loadout, TouchesChangeTheAbilityAndAnAllyAndTheMatchStartsWithThem) {
    MatchIntroCanvas* intro = ContinueIntoTheLoadout();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->CurrentState(), Page::MapOverview);
    // The level comes from the run, so the number of places is read instead of assumed. With one
    // place only Lu is loaded; with two or more Sun stands on the right.
    const int required = intro->GetRequiredAllyCount();
    ASSERT_GE(required, 1) << "the run's level has room for allies";
    EXPECT_EQ(intro->SelectedAllyLeft(), CharacterTypes::Lu) << "the saved lineup fills the slots";
    EXPECT_EQ(intro->SelectedAllyRight(), required >= 2 ? CharacterTypes::Sun : CharacterTypes::None);
    EXPECT_EQ(kestrel::Service<virel::MatchManager>::Instance()->CurrentState(), virel::MatchManager::State::Intro)
        << "the match waits for the player";

    Tap(intro->MapLoadoutButton());
    ASSERT_TRUE(ReachPage(intro, Page::VirelLoadout));
    EXPECT_EQ(intro->LoadoutAbilityName()->text(), "Power Shot");
    Tap(intro->LoadoutAbilityButton());
    ASSERT_TRUE(ReachPage(intro, Page::AbilitySelect));
    EXPECT_TRUE(intro->AbilityButton(0).SelectedContent->activeSelf());
    // The buttons follow the order of the acquired abilities: 0 is PowerShot, 1 is Teleport. The
    // touch itself stores the choice; leaving the page is not needed for that.
    Tap(intro->AbilityButton(1).Button.get());
    EXPECT_EQ(Saves()->VirelAbility(), AbilityTypes::Teleport);
    EXPECT_TRUE(intro->AbilityButton(1).SelectedContent->activeSelf());
    EXPECT_FALSE(intro->AbilityButton(0).SelectedContent->activeSelf());
    Tap(intro->AbilityPageBackButton());
    ASSERT_TRUE(ReachPage(intro, Page::VirelLoadout));
    EXPECT_EQ(intro->LoadoutAbilityName()->text(), "Teleport");

    Tap(intro->LoadoutAllyButton());
    ASSERT_TRUE(ReachPage(intro, Page::AllySelect));
    EXPECT_TRUE(intro->AllyPageStartButton()->interactable()) << "the saved allies fill every place";
    // James (third in the roster) replaces the older pick.
    Tap(intro->AllyButton(2).Button.get());
    // With two places {Lu, Sun} becomes {James, Sun}, because the side opposite the latest
    // addition is replaced. With one place James takes Lu's and no second ally is expected.
    const CharacterTypes kept = required >= 2 ? CharacterTypes::Sun : CharacterTypes::None;
    EXPECT_TRUE(intro->SelectedAllyLeft() == CharacterTypes::James || intro->SelectedAllyRight() == CharacterTypes::James);
    Tap(intro->AllyPageStartButton());

    auto* match = kestrel::Service<virel::MatchManager>::Instance();
    ASSERT_TRUE(RunUntil([&] { return match->CurrentState() == virel::MatchManager::State::Match; }, 600));
    std::vector<CharacterTypes> onBoard;
    virel::PawnHandler* heroine = nullptr;
    for (virel::PawnHandler* pawn : kestrel::Service<virel::TeamManager>::Instance()->GetTeamList(virel::Team::Team1)) {
        onBoard.push_back(pawn->CharacterType);
        if (pawn->CharacterType == CharacterTypes::Virel) {
            heroine = pawn;
        }
    }
    ASSERT_NE(heroine, nullptr);
    // The ability was changed on a page and is read here from the pawn, so this covers the whole
    // way from the touch to the board.
    EXPECT_EQ(heroine->GetAbilityType(), AbilityTypes::Teleport);
    EXPECT_NE(std::find(onBoard.begin(), onBoard.end(), CharacterTypes::James), onBoard.end());
    EXPECT_EQ(std::find(onBoard.begin(), onBoard.end(), CharacterTypes::Lu), onBoard.end()) << "replaced";
    if (kept != CharacterTypes::None) {
        EXPECT_NE(std::find(onBoard.begin(), onBoard.end(), kept), onBoard.end());
    }
    EXPECT_EQ(Saves()->Lineup().front(), CharacterTypes::Virel);
    // The heroine plus one pawn for each place: 3 on a level with two ally places.
    EXPECT_EQ(static_cast<int>(onBoard.size()), 1 + required);
}

} // namespace
} // namespace flowtest
