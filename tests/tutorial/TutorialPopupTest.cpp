// The tutorial popup of the shipped interface scene over a real match, and the level script's
// operations on it.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Mouse.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/PauseRequest.h"
#include "game/Core/Tutorial/TutorialManager.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Tutorial/FakeTutorialUIButtonHighlight.h"
#include "game/UI/Tutorial/TutorialPopupService.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::TutorialPopupService;
using State = virel::TutorialPopupService::State;

// Exercises the tutorial popup over a started match: its opening, tick, block and pause, the icon
// tags, and the script coroutines that wait for it. SetUp loads the match with an extra script
// object and waits for the popup service before it fetches either pointer, then adds a touchscreen
// for Tap. The tests watch CurrentState move from Closed through Opening to Open and back, mostly
// with frame limits that bracket each duration. FakeHighlight below builds on the same fixture.
class TutorialPopup : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        // Queued before the match loads, so the object is in the scene when Find looks up "Script"
        // further down.
        extraLevelObjects.push_back({{"name", "Script"}, {"components", {{{"type", "ChallengeLevelScript"}}}}});
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(RunUntil([] { return kestrel::Service<TutorialPopupService>::IsValid(); }, 10))
            << "the interface scene carries the popup";
        Frames(2);
        popup = kestrel::Service<TutorialPopupService>::Instance();
        script = engine::GameObject::Find("Script")->GetComponent<virel::BaseLevelScript>();
        // Created once the match is running; the extra frame lets the new touchscreen be picked up
        // before the first tap.
        sim.emplace();
        sim->AddTouchscreen();
        Frames(1);
    }
    // Corners 0 and 2 are diagonal, so half their sum is the middle of the rectangle, whatever its
    // pivot.
    static glm::vec2 CentreOf(engine::GameObject* object) {
        const auto corners = object->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    // Press and release each get a frame of their own, because a touch that began and ended within
    // one frame could go unseen.
    void Tap(glm::vec2 at) {
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    // Null counts as not shown, and so does an active object under an inactive parent.
    bool Shown(engine::GameObject* object) const { return object != nullptr && object->activeInHierarchy(); }

    // Borrowed from the loaded scenes; the fixture does not own either pointer.
    TutorialPopupService* popup = nullptr;
    virel::BaseLevelScript* script = nullptr;
    std::optional<engine::InputSimulator> sim;
};

TEST_F(TutorialPopup, ATextUnfoldsForASecondThenShowsWithItsBoxAndTicksAndFoldsAway) {
    EXPECT_EQ(popup->CurrentState(), State::Closed);
    EXPECT_FALSE(Shown(popup->Panel()->gameObject()));
    popup->Open("Walk to the ball.", false, false);
    EXPECT_EQ(popup->CurrentState(), State::Opening);
    // Half of the one-second opening: far enough for the panel to have started, too early for the
    // text.
    Frames(30);
    EXPECT_EQ(popup->CurrentState(), State::Opening) << "the default curve takes a second";
    EXPECT_FALSE(Shown(popup->Text()->gameObject())) << "the text waits for the panel";
    EXPECT_LT(popup->Panel()->transform()->localScale().y, 1.0f);
    EXPECT_EQ(virel::VirelInput::PopupHasFocus(), false) << "not blocking: the board stays usable";
    // With the 30 frames above this allows 70 in all, a little more than the 60 that one second
    // takes.
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Open; }, 40));
    EXPECT_EQ(popup->Text()->text(), "Walk to the ball.");
    EXPECT_TRUE(Shown(popup->CheckBox()));
    EXPECT_FALSE(Shown(popup->OkButton()->gameObject()));
    EXPECT_FALSE(Shown(popup->CheckMark()));
    EXPECT_FALSE(Shown(popup->MatchInputBlocker()));

    popup->CheckAndClose();
    Frames(1);
    EXPECT_TRUE(Shown(popup->CheckMark()));
    EXPECT_EQ(popup->PanelBackground()->color(), popup->CheckedPanelColor());
    // Together with the frame above this makes 101 frames with the tick still showing. The next
    // wait adds at most 30, so the popup has to close between frames 101 and 131.
    Frames(100);
    EXPECT_EQ(popup->CurrentState(), State::Open) << "the tick stays for the check interval";
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Closed; }, 30));
    EXPECT_FALSE(Shown(popup->Panel()->gameObject()));
}

TEST_F(TutorialPopup, ABlockingTextHoldsMatchInputFromItsFirstFrameUntilOkIsTapped) {
    popup->Open("Listen first.", true, true);
    // Checked before any frame has run, so Open itself has to set the block; setting it when the
    // panel finishes would let early taps reach the board.
    EXPECT_TRUE(virel::VirelInput::PopupHasFocus()) << "from the first frame of the opening";
    EXPECT_TRUE(Shown(popup->MatchInputBlocker()));
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Open; }, 80));
    ASSERT_TRUE(Shown(popup->OkButton()->gameObject()));
    EXPECT_FALSE(Shown(popup->CheckBox()));
    // Goes through the touchscreen, so it also shows that the input blocker leaves the OK button
    // within reach. The popup is closed by the end of the tap, with no wait for a tick.
    Tap(CentreOf(popup->OkButton()->gameObject()));
    EXPECT_EQ(popup->CurrentState(), State::Closed);
    EXPECT_FALSE(virel::VirelInput::PopupHasFocus());
}

TEST_F(TutorialPopup, ANewTextReplacesAnOpenOneAndUnfoldsFromNothing) {
    popup->Open("First.", false, true);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Open; }, 80));
    popup->Open("Second.", false, false);
    EXPECT_EQ(popup->CurrentState(), State::Opening);
    EXPECT_FALSE(virel::VirelInput::PopupHasFocus()) << "the first text's block went with it";
    // One frame into a second-long opening the panel has hardly any height. A scale left over from
    // the first text would be far above 0.1.
    Frames(1);
    EXPECT_LT(popup->Panel()->transform()->localScale().y, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Open; }, 80));
    EXPECT_EQ(popup->Text()->text(), "Second.");
}

TEST_F(TutorialPopup, APausedGameHoldsTheOpeningAndTheTick) {
    virel::PauseRequest pause;
    popup->Open("Wait.", false, false);
    ASSERT_TRUE(pause.Acquire());
    // Twice the length of the opening, so a popup that ignored the pause would be Open by now.
    Frames(120);
    EXPECT_EQ(popup->CurrentState(), State::Opening);
    pause.Release();
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Open; }, 80));
    popup->CheckAndClose();
    ASSERT_TRUE(pause.Acquire());
    // More than double the 131 frames within which an unpaused tick closes the popup.
    Frames(300);
    EXPECT_EQ(popup->CurrentState(), State::Open);
    pause.Release();
    // Time spent in the pause must not count, so the wait allows for the full tick interval again.
    EXPECT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Closed; }, 150));
}

TEST_F(TutorialPopup, IconTagsBecomeThePresetsIconsAndHintsOpenAndCloseIt) {
    auto settings = std::make_shared<virel::AccessibilitySettings>();
    virel::AccessibilitySettings::ColorPresetData preset;
    preset.aPIconReference = "<sprite name=\"AP_Blue\">";
    preset.hPIconReference = "<sprite name=\"HP_Blue\">";
    // Stored under the preset that the settings currently select, whichever that is, so the popup
    // finds these icons.
    settings->_colorBlindPresets[virel::SettingsPref::ColorBlindPreset()] = preset;
    kestrel::Service<virel::CanvasManager>::Instance()->SetAccessibilitySettings(settings);

    // Raised through the hint event and not through popup->Open, so this also covers the popup's
    // own subscription.
    virel::TutorialManager::OnTutorialTextNeeded(std::string("Spend <sprite name=\"AP\">, keep <sprite name=\"HP\">"));
    ASSERT_TRUE(RunUntil([&] { return popup->CurrentState() == State::Open; }, 80));
    EXPECT_EQ(popup->Text()->text(), "Spend <sprite name=\"AP_Blue\">, keep <sprite name=\"HP_Blue\">");
    EXPECT_FALSE(Shown(popup->OkButton()->gameObject())) << "hints carry no OK button";
    EXPECT_FALSE(virel::VirelInput::PopupHasFocus()) << "nor block the board";
    // Dismissing closes the popup at once, without the tick and its interval that CheckAndClose
    // goes through.
    virel::TutorialManager::OnTutorialDismiss();
    EXPECT_EQ(popup->CurrentState(), State::Closed);
}

TEST_F(TutorialPopup, TheScriptsTextStepsWaitForThePopup) {
    engine::Coroutine open = script->StartCoroutine(script->OpenTutorialText("Select Virel.", false, false));
    // Half of the opening has passed, so a coroutine that returned as soon as it had called Open
    // would already be finished.
    Frames(30);
    EXPECT_TRUE(open.IsRunning()) << "until the popup is open";
    ASSERT_TRUE(RunUntil([&] { return !open.IsRunning(); }, 60));
    EXPECT_EQ(popup->CurrentState(), State::Open);
    engine::Coroutine closed = script->StartCoroutine(script->CheckAndCloseTutorialText());
    // Still inside the tick interval, so the script's step has to be waiting. The 90 frames after
    // it bring the total to 150, past the 131 by which the tick is over.
    Frames(60);
    EXPECT_TRUE(closed.IsRunning());
    ASSERT_TRUE(RunUntil([&] { return !closed.IsRunning(); }, 90));
    EXPECT_EQ(popup->CurrentState(), State::Closed);
}

// A tutorial overlay in the level scene whose copy of the HUD's portrait button lights up with the real one.
class FakeHighlight : public TutorialPopup {
protected:
    // Anchors and pivot all sit at the centre, so position is an offset from the middle of the
    // parent: {-300, 200} is the centre of a button lying left of the middle.
    static engine::Json Rect(glm::vec2 position, glm::vec2 size) {
        return {{"type", "RectTransform"},
                {"fields",
                 {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pivot", {0.5, 0.5}},
                  {"anchoredPosition", {position.x, position.y}}, {"sizeDelta", {size.x, size.y}}}}};
    }

    // A button of that name on the interface scene's canvas (or this one's, to be ignored).
    engine::GameObject* AddHudButton(const std::string& name, glm::vec2 position, engine::Transform* parent) {
        // Held until the function returns, so the whole build takes place within it.
        engine::Engine::BuildScope scope(eng());
        const engine::Json button = {
            {"name", name},
            {"components",
             {Rect(position, {160.0f, 120.0f}),
              {{"type", "Image"}, {"fields", {{"sprite", "Interface/White"}, {"raycastTarget", true}}}},
              {{"type", "UIButton"}}}}};
        // The button joins its parent's scene. That choice makes it either the HUD's button or a
        // namesake, as the two tests below use it.
        return engine::Templates::Build(button, "fake highlight test", parent, parent->gameObject()->scene());
    }

    // The overlay, with its own canvas in the level scene; built inactive so a test can enable it.
    virel::FakeTutorialUIButtonHighlight* AddOverlay() {
        engine::Engine::BuildScope scope(eng());
        // Hover, press and selected get colours of their own, while the normal colour is left to
        // the component. The Highlight image is no raycast target and sits at {400, 200}, well
        // away from the button at {-300, 200}, so it cannot catch the mouse.
        const engine::Json overlay = {
            {"name", "TutorialOverlay"},
            {"active", false},
            {"components",
             {{{"type", "Canvas"}, {"fields", {{"renderMode", 0}, {"sortingOrder", 20}}}},
              {{"type", "FakeTutorialUIButtonHighlight"},
               {"fields",
                {{"_highlightGraphic", "Highlight"},
                 {"_highlightHoverColor", {1.0, 0.8, 0.2, 1.0}},
                 {"_highlightPressColor", {0.2, 0.9, 0.3, 1.0}},
                 {"_highlightSelectedColor", {0.3, 0.4, 1.0, 1.0}}}}}}},
            {"children",
             {{{"name", "Highlight"},
               {"components",
                {Rect({400.0f, 200.0f}, {160.0f, 120.0f}),
                 {{"type", "Image"}, {"fields", {{"sprite", "Interface/White"}, {"raycastTarget", false}}}}}}}}}};
        // Built without a parent in the match's scene, so overlay and HUD button live in different
        // scenes and the search has to cross between them.
        engine::GameObject* built = engine::Templates::Build(overlay, "fake highlight test", nullptr, match->gameObject()->scene());
        return built != nullptr ? built->GetComponent<virel::FakeTutorialUIButtonHighlight>() : nullptr;
    }

    // Parenting a button here puts it in the interface scene, where the highlight looks for the
    // real one.
    engine::Transform* InterfaceCanvas() const {
        return kestrel::Service<virel::CanvasManager>::Instance()->transform();
    }
};

TEST_F(FakeHighlight, FollowsTheHudPortraitButtonsHoverAndPressAndFadesBack) {
    engine::GameObject* hud = AddHudButton(virel::FakeTutorialUIButtonHighlight::kHudButtonName, {-300.0f, 200.0f},
                                           InterfaceCanvas());
    ASSERT_NE(hud, nullptr);
    virel::FakeTutorialUIButtonHighlight* fake = AddOverlay();
    ASSERT_NE(fake, nullptr);
    // A touch cannot hover, so these tests need a mouse. It is parked near a corner first, so the
    // button starts out untouched.
    engine::Mouse* mouse = sim->AddMouse();
    sim->MoveMouse({5.0f, 5.0f});
    Frames(2);
    // Enabled only now that the HUD button exists, so the overlay can find it on its first frame.
    fake->gameObject()->SetActive(true);
    Frames(1);
    ASSERT_EQ(fake->HudButton(), hud->GetComponent<virel::UIButton>()) << "found across the scenes";
    EXPECT_EQ(fake->HighlightGraphic()->drawnColor().a, 0.0f) << "starts at the normal colour";

    struct Step {
        const char* what;
        bool over;
        bool pressed;
        engine::ui::SelectionState state;
        engine::Color expected;
    };
    using S = engine::ui::SelectionState;
    // Released away from it, the clicked button stays selected until a click elsewhere.
    const std::vector<Step> steps = {{"hover", true, false, S::Highlighted, {1.0f, 0.8f, 0.2f, 1.0f}},
                                     {"press", true, true, S::Pressed, {0.2f, 0.9f, 0.3f, 1.0f}},
                                     {"released away", false, false, S::Selected, {0.3f, 0.4f, 1.0f, 1.0f}},
                                     {"pressed elsewhere", false, true, S::Normal, {1.0f, 1.0f, 1.0f, 0.0f}}};
    // The steps build on each other and their order matters: the press needs the pointer left by
    // the hover, and Selected comes only from letting go after that press.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The pointer moves a frame before the button changes, so a press or release is judged at
        // the new position.
        sim->MoveMouse(step.over ? CentreOf(hud) : glm::vec2(5.0f, 5.0f));
        Frames(1);
        if (step.pressed) {
            sim->Press(mouse->leftButton());
        } else {
            sim->Release(mouse->leftButton());
        }
        // Gives the colour fade time to finish; sooner, the drawn colour could still lie between
        // two states.
        Frames(20);
        ASSERT_EQ(fake->HudButton()->CurrentSelectionState(), step.state);
        const engine::Color drawn = fake->HighlightGraphic()->drawnColor();
        // Red, green and alpha are enough to tell the four expected colours apart; the last step
        // differs from the others by its alpha of 0.
        EXPECT_NEAR(drawn.r, step.expected.r, 0.02f);
        EXPECT_NEAR(drawn.g, step.expected.g, 0.02f);
        EXPECT_NEAR(drawn.a, step.expected.a, 0.02f);
    }
}

TEST_F(FakeHighlight, ANamesakeInItsOwnSceneIsNotTheHudButtonAndLeavesTheNormalColour) {
    virel::FakeTutorialUIButtonHighlight* fake = AddOverlay();
    ASSERT_NE(fake, nullptr);
    // Has the right name but is parented to the overlay, so it lands in the overlay's own scene.
    engine::GameObject* namesake =
        AddHudButton(virel::FakeTutorialUIButtonHighlight::kHudButtonName, {-300.0f, 200.0f}, fake->transform());
    ASSERT_NE(namesake, nullptr);
    sim->AddMouse();
    fake->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(fake->HudButton(), nullptr);
    // Hovering over the real button would turn the highlight opaque, as in the test above, so an
    // alpha that stays 0 shows that the namesake is not followed.
    sim->MoveMouse(CentreOf(namesake));
    Frames(20);
    EXPECT_EQ(fake->HighlightGraphic()->drawnColor().a, 0.0f);
}

} // namespace
} // namespace vtest

