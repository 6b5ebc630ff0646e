// The lesson and skirmish tutorial levels on real matches: each opens with its first text, and the
// steps that wait for a screen the interface lacks, or an ability the heroine lacks, go on.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/Core/Input/VirelInput.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Tutorial/TutorialPopupService.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::TutorialPopupService;

// Runs tutorial levels on a real match and checks which text the popup shows, whether it blocks
// the board and which step follows. LoadTutorial takes the level's script object out of the scene
// JSON and queues it before the match asset loads, so the script arrives with the match. The tests
// then poll Showing through RunUntil, so they allow a span of frames and not one exact frame.
// Popup reads the service anew on every call, so it is of use only after LoadTutorial has returned
// true.
class SkirmishTutorials : public MatchHarness {
protected:
    // The level's own scene objects: its data and its script.
    bool LoadTutorial(const std::string& level) {
        // The scene file carries a prefix that the match asset lacks: "T_Dodge" reads
        // scenes/Level_T_Dodge here, but LoadMatchAsset below gets the bare "T_Dodge".
        std::optional<engine::Json> scene = engine::Resources::LoadJson("scenes/Level_" + level);
        if (!scene) {
            return false;
        }
        for (const engine::Json& object : (*scene)["objects"]) {
            if (object["name"] == "LevelScript") {
                extraLevelObjects.push_back(object);
            }
        }
        // The frames run only if the asset loaded. The popup service may take up to ten of them to
        // register.
        return LoadMatchAsset(level) && RunUntil([] { return kestrel::Service<TutorialPopupService>::IsValid(); }, 10);
    }
    bool IsOver() const { return match->CurrentState() == virel::MatchManager::State::Concluded; }
    TutorialPopupService* Popup() const { return kestrel::Service<TutorialPopupService>::Instance(); }
    // Compares the whole text and requires the Open state, so a text whose panel is still
    // unfolding does not count yet.
    bool Showing(const std::string& text) const {
        return Popup()->CurrentState() == TutorialPopupService::State::Open && Popup()->Text()->text() == text;
    }
};

TEST_F(SkirmishTutorials, EachLevelOpensWithItsFirstText) {
    struct Case {
        const char* level;
        const char* text;
        bool blocks;
    };
    // The blocks flag is checked twice below, against the input focus and against the OK button.
    // T_Basic alone has false, because its text asks for a tap on the board, which a block would
    // swallow.
    const std::vector<Case> cases = {
        {"T_Basic", "Tap Virel to select them", false},
        {"T_OneVOne", "This is your first proper match! Defeat all opponents to win", true},
        {"T_OneVTwo", "One opponent in this match has a special ability", true},
        {"T_TwoVTwo", "This is your first match with two characters on your team. You can use their <b>Actions</b> <sprite name=\"AP\"> in any order you choose!", true},
        {"T_AOE", "Lu has joined your team! Lu has the unique ability of Exploding Throw", true},
        {"T_APGift", "Jayce has joined your team! Jayce has the unique ability of Encouraging Throw", true},
        {"T_BallDefender", "Virel has the unique ability Ball Defender", true},
        {"T_Dodge", "Virel has the unique ability Dodge", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        AddSaveService();
        ASSERT_TRUE(LoadTutorial(c.level));
        // At 60 frames a second, 240 frames give the script four seconds to reach its first text.
        ASSERT_TRUE(RunUntil([&] { return Showing(c.text); }, 240)) << Popup()->Text()->text();
        EXPECT_EQ(virel::VirelInput::PopupHasFocus(), c.blocks);
        EXPECT_EQ(Popup()->OkButton()->gameObject()->activeInHierarchy(), c.blocks);
        // Rebuilding the fixture by hand gives each level a fresh match inside one test. The last
        // SetUp is paired with the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(SkirmishTutorials, AnAbilityLessonGoesOnOnceTheProfileWasOpenedAndClosedByTouchAndWithoutTheAbilityToTheWin) {
    AddSaveService();
    ASSERT_TRUE(LoadTutorial("T_Dodge"));
    ASSERT_TRUE(RunUntil([&] { return Showing("Virel has the unique ability Dodge"); }, 240));
    // Closed by a direct call, since the OK button is not the subject here. The wait for the Match
    // state comes after it.
    Popup()->Close();
    ASSERT_TRUE(RunUntil([&] { return match->CurrentState() == virel::MatchManager::State::Match; }, 400));
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    auto* hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas());
    auto* profile = dynamic_cast<virel::MatchProfileCanvas*>(canvases->MatchProfileCanvas());
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(profile, nullptr);
    // Looks for a fragment only, so the words around it may change without breaking the test.
    ASSERT_TRUE(RunUntil([&] { return Popup()->CurrentState() == TutorialPopupService::State::Open &&
                                      Popup()->Text()->text().find("find out how that ability works") != std::string::npos; },
                         400));
    // A second of idle frames shows that time alone does not move the lesson on; the profile has
    // to be opened and closed.
    Frames(60);
    EXPECT_FALSE(Showing("Dodge a throw from an opponent")) << "the lesson waits for the profile";
    engine::InputSimulator sim;
    sim.AddTouchscreen();
    Frames(1);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the element's centre. Press
    // and release fall in separate frames so that the interface sees both.
    auto tap = [&](engine::Component* element) {
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        sim.BeginTouch(1, at);
        Frames(1);
        sim.EndTouch(1, at);
        Frames(1);
    };
    const glm::vec3 heroine = FirstOf(virel::Team::Team1)->transform()->position();
    const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(heroine);
    // The heroine stands in the world and has no RectTransform, so her position is projected to
    // the screen instead of using tap. Selecting her brings up the profile button.
    sim.BeginTouch(1, glm::vec2(screen.x, screen.y));
    Frames(1);
    sim.EndTouch(1, glm::vec2(screen.x, screen.y));
    Frames(2);
    ASSERT_TRUE(hud->MatchProfileButton()->gameObject()->activeInHierarchy());
    tap(hud->MatchProfileButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == profile; }, 120));
    tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == hud; }, 120));
    // No dodge on this heroine: that step goes on too.
    ASSERT_TRUE(RunUntil([&] { return Showing("Dodge a throw from an opponent"); }, 240) ||
                Showing("Well done, Virel dodged the ball! Knock out the opponent to complete the tutorial"))
        << static_cast<int>(Popup()->CurrentState()) << " " << Popup()->Text()->text() << " over " << IsOver() << " part "
        << engine::GameObject::Find("LevelScript")->GetComponent<virel::BaseLevelScript>()->CurrentRoutineIndex() << " state "
        << static_cast<int>(match->CurrentState());
    ASSERT_TRUE(RunUntil([&] {
        return Showing("Well done, Virel dodged the ball! Knock out the opponent to complete the tutorial");
    }, 400));
}

} // namespace
} // namespace vtest
