// The ability description: the widget over its texts and video player, and the screen of the
// selected pawn's ability, opened from the HUD and closed back to it by touch.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionCanvas.h"
#include "game/UI/Widgets/AbilityDescriptionWidget.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::PawnHandler;
using virel::Team;

// Three of the tests drive a bare widget from MakeWidget, and the last goes through the HUD and
// the canvas manager. All of them still start a full match in SetUp.
class AbilityDescription : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        // The heroine has no ability, the dasher a toggled one.
        StartOn("OpenField", {CharacterTypes::Virel, CharacterTypes::James, CharacterTypes::Lu});
        // Fetched once the match has started; the helpers below use the pointer without checking
        // it.
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
    }
    // Gives the first Team1 pawn of the type, or null when there is none. The tests pass the
    // result straight to Select, which dereferences it, so only types named in StartOn may be
    // asked for.
    PawnHandler* Member(CharacterTypes type) const {
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            if (pawn->CharacterType == type) {
                return pawn;
            }
        }
        return nullptr;
    }
    // Goes through touch, at the pawn's position projected to the screen, and not through a call
    // on the board. A failed ASSERT returns from this helper only; the calling test runs on unless
    // it checks for a fatal failure.
    void Select(PawnHandler* pawn) {
        Tap(ScreenOf(pawn->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), pawn);
    }
    // Paths are relative to the screen's root: "Panel/Name" looks up
    // "AbilityDescription/Panel/Name". ASSERT needs a void function, so a wrong path is reported
    // with EXPECT and returned as null.
    engine::GameObject* Part(const std::string& path) const {
        engine::Transform* found = canvases->transform()->Find("AbilityDescription/" + path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    // A missing object reads as an empty string, after Part has already recorded the failure. An
    // object that is found must carry a Text component.
    std::string TextOf(const std::string& path) const {
        engine::GameObject* object = Part(path);
        return object != nullptr ? object->GetComponent<engine::ui::Text>()->text() : std::string();
    }
    // A null screen becomes "none", so that a failed comparison prints the name of the screen that
    // was up.
    std::string Current() const {
        virel::GameScreenCanvas* current = canvases->CurrentScreenCanvas();
        return current == nullptr ? "none" : current->gameObject()->name();
    }

    // A widget over objects of its own, with a video player that can be switched off.
    struct LooseWidget {
        // Held by value and not added to a game object, so nothing wires its fields; MakeWidget
        // must assign each one that the tests reach.
        virel::AbilityDescriptionWidget widget;
        engine::GameObject* video = nullptr;
    };
    // The video player gets an object apart from the two texts, so a test can deactivate it while
    // the texts stay active.
    static LooseWidget MakeWidget() {
        LooseWidget made;
        made.widget._name = engine::GameObject::Create("Name")->AddComponent<engine::ui::Text>();
        made.widget._description = engine::GameObject::Create("Description")->AddComponent<engine::ui::Text>();
        made.video = engine::GameObject::Create("Video");
        made.widget._videoPlayer = made.video->AddComponent<engine::VideoPlayer>();
        return made;
    }
    // Starts from the Dodge description and sets a clip name on the local copy, which gives the
    // video tests a known value to compare with clip(). The lookup is checked with EXPECT because
    // the function returns a value.
    static virel::UIAbilityDescription WithClip() {
        virel::UIAbilityDescription found;
        EXPECT_TRUE(virel::AbilityDescriptionWidget::FindDescription(virel::AbilityTypes::Dodge, found));
        found.abilityVideo = "intro.webm";
        return found;
    }

    virel::CanvasManager* canvases = nullptr;
};

TEST_F(AbilityDescription, TheWidgetFindsAnAbilitysNameAndTextInItsCompositionTemplate) {
    virel::UIAbilityDescription found;
    // Fatal on failure, because the expected texts further down are read from this result.
    ASSERT_TRUE(virel::AbilityDescriptionWidget::FindDescription(virel::AbilityTypes::Dodge, found));
    EXPECT_EQ(found.abilityName.key, "abil_Dodge_name");
    EXPECT_FALSE(found.GetAbilityDescription().empty());
    EXPECT_FALSE(virel::AbilityDescriptionWidget::FindDescription(virel::AbilityTypes::None, found));

    LooseWidget loose = MakeWidget();
    // A marker text: if Set wrote or cleared anything for None, "kept" would be gone.
    loose.widget._name->SetText("kept");
    loose.widget.Set(virel::AbilityTypes::None);
    EXPECT_EQ(loose.widget._name->text(), "kept") << "None changes nothing";
    loose.widget.Set(virel::AbilityTypes::Dodge);
    EXPECT_EQ(loose.widget._name->text(), found.abilityName.GetLocalizedString());
    EXPECT_EQ(loose.widget._description->text(), found.GetAbilityDescription());
    // A null definition differs from the None type above: None leaves the widget as it was, while
    // null overwrites both texts with empty ones.
    loose.widget.Set(nullptr, true);
    EXPECT_EQ(loose.widget._name->text(), "");
    EXPECT_EQ(loose.widget._description->text(), "") << "no definition empties both texts";
}

// Takes one widget through hidden, visible but told not to play, playing, and restarted. The order
// matters, since each step starts from the player state the one before left.
TEST_F(AbilityDescription, AnInactiveVideoIsOnlyPreparedAndARestartLeavesItAlone) {
    const virel::UIAbilityDescription description = WithClip();
    LooseWidget loose = MakeWidget();
    // Must come before Set, so that Set already meets a hidden player. It is then expected to load
    // and prepare the clip without starting it, even though the second argument asks for play.
    loose.video->SetActive(false);
    loose.widget.Set(&description, true);
    EXPECT_EQ(loose.widget._videoPlayer->clip(), description.abilityVideo);
    EXPECT_TRUE(loose.widget._videoPlayer->isPrepared());
    EXPECT_FALSE(loose.widget._videoPlayer->isPlaying());
    loose.widget.RestartVideo();
    EXPECT_FALSE(loose.widget._videoPlayer->isPlaying()) << "a hidden player is not restarted";

    loose.video->SetActive(true);
    loose.widget.Set(&description, false);
    EXPECT_FALSE(loose.widget._videoPlayer->isPlaying()) << "asked not to play";
    loose.widget.Set(&description, true);
    EXPECT_TRUE(loose.widget._videoPlayer->isPlaying());
    // Lets the playing time move off zero first; otherwise the check for 0.0 after the restart
    // would pass even if the restart did nothing.
    Frames(20);
    EXPECT_GT(loose.widget._videoPlayer->time(), 0.0);
    loose.widget.RestartVideo();
    EXPECT_TRUE(loose.widget._videoPlayer->isPlaying());
    EXPECT_EQ(loose.widget._videoPlayer->time(), 0.0) << "a restart plays from the start";
}

TEST_F(AbilityDescription, AMemoriaOnTheWidgetStopsAndClearsTheVideo) {
    const virel::UIAbilityDescription description = WithClip();
    LooseWidget loose = MakeWidget();
    loose.widget.Set(&description, true);
    // The clip has to be running here, or the later check that it stopped would prove nothing.
    ASSERT_TRUE(loose.widget._videoPlayer->isPlaying());
    virel::MemoriaDefinition memoria;
    memoria.Name.table = "MemoriaTable";
    memoria.Name.key = "memo_DisarmOnHit_name";
    memoria.GameplayDescription.table = "MemoriaTable";
    memoria.GameplayDescription.key = "memo_DisarmOnHit_desc";
    loose.widget.Set(&memoria);
    EXPECT_FALSE(loose.widget._videoPlayer->isPlaying());
    EXPECT_EQ(loose.widget._videoPlayer->clip(), "");
    EXPECT_EQ(loose.widget._name->text(), memoria.Name.GetLocalizedString());
    EXPECT_EQ(loose.widget._description->text(), memoria.GameplayDescription.GetLocalizedString());
    // The comparison above looks up the same key on both sides, so two failed lookups would match
    // as empty strings. This check rules that out.
    EXPECT_FALSE(loose.widget._description->text().empty());

    memoria.GameplayDescription.key = "no_such_key";
    loose.widget.Set(&memoria);
    EXPECT_EQ(loose.widget._description->text(), "") << "a missing string reads empty";
}

// Follows one round trip: no button for the heroine, the button for the dasher, the screen open
// over the HUD, a tap beside the panel, then the close button. Sound counts, the menu counter and
// the current screen are checked on both sides of it.
TEST_F(AbilityDescription, ThePlayerOpensTheSelectedPawnsAbilityFromTheHudAndClosesItBack) {
    Select(Member(CharacterTypes::Virel));
    EXPECT_FALSE(Shown(hud->AbilityInfoButton())) << "the heroine has no ability to describe";

    PawnHandler* dasher = Member(CharacterTypes::James);
    Select(dasher);
    ASSERT_TRUE(Shown(hud->AbilityInfoButton()));
    // Read from the pawn before the screen opens, so the panel's texts are compared with the
    // pawn's own description.
    const virel::UIAbilityDescription* expected = dasher->GetAbilityDescription();
    ASSERT_NE(expected, nullptr);
    // A baseline, so that only the change is tested: one more while the screen is open, and back
    // to this number after closing.
    const int menusBefore = virel::VirelInput::MenusVisible();
    engine::RecordingAudioBackend* recorder = engine::Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    // Counts the recorded posts of one sound by name, adding 1 for each match and 0 otherwise.
    // Expecting exactly 1 catches a sound posted twice as well as one not posted.
    auto posts = [&](const std::string& name) {
        int count = 0;
        for (const engine::AudioRecord& record : recorder->records()) {
            count += record.kind == engine::AudioRecord::Kind::Post && record.name == name;
        }
        return count;
    };

    TapButton(hud->AbilityInfoButton());
    EXPECT_EQ(posts("Play_UI_ShowAbility"), 1);
    ASSERT_EQ(Current(), "AbilityDescription");
    EXPECT_FALSE(Shown(hud)) << "one screen at a time";
    EXPECT_EQ(TextOf("Panel/Name"), expected->abilityName.GetLocalizedString());
    EXPECT_FALSE(TextOf("Panel/Name").empty());
    EXPECT_EQ(TextOf("Panel/Description"), expected->GetAbilityDescription());
    // Part also fails when the path is missing, so the frame has to exist and be hidden.
    EXPECT_FALSE(Shown(Part("Panel/Video"))) << "an ability without a clip shows no empty frame";
    EXPECT_EQ(virel::VirelInput::MenusVisible(), menusBefore + 1) << "the board is not played under it";

    // A tap where another pawn stands beside the panel reaches the screen, not the board.
    const auto panel = Part("Panel")->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    // Will hold the first pawn outside the panel, searching Team1 before Team2. The dasher is
    // excluded, because a tap on the pawn already selected could not show a change of selection.
    PawnHandler* beside = nullptr;
    for (Team team : {Team::Team1, Team::Team2}) {
        for (PawnHandler* pawn : TeamOf(team)) {
            const glm::vec2 at = ScreenOf(pawn->transform()->position());
            // Corner 0 is used as the minimum and corner 2 as the maximum. With corners (100, 50)
            // and (300, 400), a pawn at (200, 200) is on the panel and one at (320, 200) is beside
            // it.
            const bool onPanel = at.x >= panel[0].x && at.x <= panel[2].x && at.y >= panel[0].y && at.y <= panel[2].y;
            if (pawn != dasher && !onPanel && beside == nullptr) {
                beside = pawn;
            }
        }
    }
    ASSERT_NE(beside, nullptr);
    Tap(ScreenOf(beside->transform()->position()));
    // The tap must neither select the pawn under it nor close the screen.
    EXPECT_EQ(board->SelectedPawn(), dasher);
    EXPECT_EQ(Current(), "AbilityDescription");

    Tap(CentreOf(Part("Panel/Close")->GetComponent<virel::UIButton>()));
    EXPECT_EQ(posts("Play_UI_CloseAbility"), 1);
    EXPECT_EQ(Current(), "MatchHud");
    EXPECT_TRUE(Shown(hud));
    EXPECT_EQ(virel::VirelInput::MenusVisible(), menusBefore);
    // Selecting another pawn by touch shows that the board takes input again once the screen has
    // closed.
    PawnHandler* heroine = Member(CharacterTypes::Virel);
    Select(heroine);
}

} // namespace
} // namespace vtest
