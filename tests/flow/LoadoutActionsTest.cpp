// The loadout's keys and sounds on a real match intro: the menu's tertiary and
// secondary buttons, the pause key on the map, and what each move sounds.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Loadout/MatchTitleWidget.h"
#include "game/UI/Localisation/VirelText.h"
#include "engine/ui/CanvasGroup.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::CharacterTypes;
using virel::MatchIntroCanvas;
using Page = MatchIntroCanvas::State;

class LoadoutActions : public vtest::MatchHarness {
protected:
    void TearDown() override {
        sim.reset();
        MatchHarness::TearDown();
        virel::VirelInput::ResetForTests();
    }
    MatchIntroCanvas* Intro(bool tutorialCompleted = true) {
        virel::VirelInput::Bootstrap();
        AddSaveService(tutorialCompleted);
        save->Roster() = {CharacterTypes::Lu, CharacterTypes::Sun};
        save->Lineup() = {CharacterTypes::Virel};
        EXPECT_TRUE(LoadMatchAsset("OpenField"));
        EXPECT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
        Frames(2);
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        sim.emplace();
        sim->AddTouchscreen();
        sim->AddKeyboard();
        Frames(1);
        return dynamic_cast<MatchIntroCanvas*>(canvases->CurrentScreenCanvas());
    }
    void Tap(engine::Component* element) {
        ASSERT_TRUE(element->gameObject()->activeInHierarchy()) << element->gameObject()->name() << " is not shown";
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    void Press(engine::Key key) {
        sim->PressKey(key);
        Frames(1);
        sim->ReleaseKey(key);
        Frames(1);
    }
    bool Reach(MatchIntroCanvas* intro, Page page) {
        return RunUntil([&] { return intro->CurrentState() == page && canvases->CurrentScreenCanvas() == intro; }, 120);
    }
    static bool Sounded(const std::string& name) {
        for (const engine::AudioRecord& record : engine::Audio::recorder()->records()) {
            if (record.name == name) {
                return true;
            }
        }
        return false;
    }

    std::optional<engine::InputSimulator> sim;
    virel::CanvasManager* canvases = nullptr;
};

TEST_F(LoadoutActions, SlotsSoundTheirSideAndTheMenuButtonsLeadToTheMapAndTheProfile) {
    MatchIntroCanvas* intro = Intro();
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(engine::Audio::recorder(), nullptr);
    Tap(intro->MapLoadoutButton());
    ASSERT_TRUE(Reach(intro, Page::VirelLoadout));
    Tap(intro->LoadoutAllyButton());
    ASSERT_TRUE(Reach(intro, Page::AllySelect));

    engine::Audio::recorder()->Clear();
    Tap(intro->AllyButton(0).Button.get());
    EXPECT_TRUE(Sounded("Play_UI_CharacterSelectLeft"));
    EXPECT_FALSE(Sounded("Play_UI_CharacterSelectRight"));
    Tap(intro->AllyButton(1).Button.get());
    EXPECT_TRUE(Sounded("Play_UI_CharacterSelectRight"));

    // The secondary button on the ally page: the profile of the ally in focus, or the left slot's.
    const CharacterTypes left = intro->SelectedAllyLeft();
    Press(engine::Key::LeftCtrl);
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == canvases->MatchProfileCanvas(); }, 120));
    auto* profile = dynamic_cast<virel::MatchProfileCanvas*>(canvases->MatchProfileCanvas());
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->ShownCharacter() == left || profile->ShownCharacter() == intro->SelectedAllyRight());
    Tap(profile->CloseButton());
    ASSERT_TRUE(Reach(intro, Page::AllySelect)) << "the profile gives the ally page back";

    // The tertiary button leads to the map and sounds it; it does nothing on the map itself.
    engine::Audio::recorder()->Clear();
    Press(engine::Key::LeftShift);
    ASSERT_TRUE(Reach(intro, Page::MapOverview));
    EXPECT_TRUE(Sounded("Play_UI_OpenMap"));
    Press(engine::Key::LeftShift);
    Frames(30);
    EXPECT_EQ(intro->CurrentState(), Page::MapOverview);

    // Back from the ally page sounds the menu's back.
    Tap(intro->MapLoadoutButton());
    ASSERT_TRUE(Reach(intro, Page::VirelLoadout));
    Tap(intro->LoadoutAllyButton());
    ASSERT_TRUE(Reach(intro, Page::AllySelect));
    engine::Audio::recorder()->Clear();
    Press(engine::Key::Escape);
    ASSERT_TRUE(Reach(intro, Page::VirelLoadout));
    EXPECT_TRUE(Sounded("Play_UI_Back"));
}

TEST_F(LoadoutActions, ThePauseKeyOnTheMapOpensThePauseMenuAndLeavesThePagesAlone) {
    MatchIntroCanvas* intro = Intro();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->CurrentState(), Page::MapOverview);
    ASSERT_NE(canvases->PauseMenuCanvas(), nullptr);
    Tap(intro->MapLoadoutButton());
    ASSERT_TRUE(Reach(intro, Page::VirelLoadout));
    Press(engine::Key::Escape);
    Frames(30);
    EXPECT_NE(canvases->CurrentScreenCanvas(), canvases->PauseMenuCanvas()) << "the pause key acts on the map only";
    ASSERT_TRUE(Reach(intro, Page::MapOverview)) << "the menu's back leads from the heroine's page to the map";
    Press(engine::Key::Escape);
    EXPECT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == canvases->PauseMenuCanvas(); }, 30));
}

TEST_F(LoadoutActions, TheMapTitlesOfThePrologueReadItsFirstEncounterAndFadeAwaySixSecondsLater) {
    virel::RunManager* run = AddRunService();
    MatchIntroCanvas* intro = Intro(false);
    ASSERT_NE(intro, nullptr);
    std::string title, subtitle;
    run->GetCurrentBucketIntroTitles(title, subtitle);
    ASSERT_TRUE(title.empty()) << "this run names no titles of its own";
    ASSERT_EQ(run->CurrentChapterIndex(), 0);
    ASSERT_EQ(run->CurrentLevelIndex(), 0);
    virel::MatchTitleWidget* titles = intro->TitleWidget();
    ASSERT_NE(titles, nullptr);
    ASSERT_TRUE(titles->gameObject()->activeInHierarchy());
    Frames(2);
    EXPECT_EQ(titles->ChapterTitle()->text(), "Prologue");
    EXPECT_EQ(titles->EncounterTitle()->text(), "Encounter 1");
    EXPECT_FLOAT_EQ(titles->Group()->alpha(), 1.0f);

    Frames(60 * 5);
    EXPECT_TRUE(titles->gameObject()->activeSelf()) << "still fading at five seconds";
    EXPECT_LT(titles->Group()->alpha(), 1.0f);
    EXPECT_GT(titles->Group()->alpha(), 0.0f);
    EXPECT_TRUE(RunUntil([&] { return !titles->gameObject()->activeSelf(); }, 60 * 2)) << "gone by six seconds";

    // Coming back to the map plays them again.
    Tap(intro->MapLoadoutButton());
    ASSERT_TRUE(Reach(intro, Page::VirelLoadout));
    Tap(intro->LoadoutMapButton());
    ASSERT_TRUE(Reach(intro, Page::MapOverview));
    EXPECT_TRUE(titles->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(titles->Group()->alpha(), 1.0f);
}

// A match started for development, outside any run, has no titles: no empty panel stands over the map.
TEST_F(LoadoutActions, OutsideARunTheTitlePanelStaysHidden) {
    MatchIntroCanvas* intro = Intro(false);
    ASSERT_NE(intro, nullptr);
    ASSERT_FALSE(kestrel::Service<virel::RunManager>::IsValid());
    virel::MatchTitleWidget* titles = intro->TitleWidget();
    ASSERT_NE(titles, nullptr);
    Frames(30);
    EXPECT_FLOAT_EQ(titles->Group()->alpha(), 0.0f);
}

} // namespace
