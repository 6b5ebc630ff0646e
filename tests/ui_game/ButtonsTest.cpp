// The game's buttons: click and highlight sounds, the highlight graphic's
// fades, and press-and-hold reports.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "game/Audio/AudioManager.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Utils/UIHoldButton.h"
#include "tests/ui/UiFixture.h"

namespace {

class GameButtons : public vtest::UiTest {
protected:
    void SetUp() override {
        vtest::UiTest::SetUp();
        _canvas = MakeCanvas("Canvas");
        auto* audio = engine::GameObject::Create("Audio")->AddComponent<virel::AudioManager>();
        const engine::Json fields = {{"_uiMenuButton", "UI_Button"}, {"_highlightButton", "UI_Highlight"}};
        engine::Archive reader = engine::Archive::Reader(fields, "test");
        audio->Serialize(reader);
        engine::Audio::recorder()->Clear();
    }
    template <typename T>
    T* MakeGameButton(const std::string& name, glm::vec2 position) {
        engine::ui::Image* image = MakeImage(name, _canvas->transform(), position, {160, 60});
        return image->gameObject()->AddComponent<T>();
    }
    std::size_t Posts(const std::string& name) const { return engine::Audio::recorder()->CountPosts(name); }
    engine::ui::Canvas* _canvas = nullptr;
};

TEST_F(GameButtons, AClickPlaysTheStandardSoundOrTheCustomOneAndAHighlightOnlyWhenHighlighted) {
    int clicks = 0;
    auto* plain = MakeGameButton<virel::UIButton>("Plain", {-200, 0});
    plain->onClick().Add([&clicks] { ++clicks; });
    auto* custom = MakeGameButton<virel::UIButton>("Custom", {200, 0});
    custom->SetCustomSounds(engine::AudioEvent("UI_Special"), engine::AudioEvent("UI_SpecialHover"));
    Frames(1);

    Click(Screen({-200, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Posts("UI_Button"), 1u);
    EXPECT_EQ(Posts("UI_Highlight"), 1u) << "the pointer came over it";
    Click(Screen({200, 0}));
    EXPECT_EQ(Posts("UI_Special"), 1u);
    EXPECT_EQ(Posts("UI_SpecialHover"), 1u);
    EXPECT_EQ(Posts("UI_Button"), 1u) << "a custom sound replaces the standard one";

    plain->SetInteractable(false);
    MoveMouse(Screen({-200, 0}));
    EXPECT_EQ(Posts("UI_Highlight"), 1u) << "an entry that leaves it disabled plays nothing";
}

TEST_F(GameButtons, TheHighlightGraphicFadesToTheStateColourOnUnscaledTime) {
    auto* button = MakeGameButton<virel::UIButton>("Play", {0, 0});
    engine::ui::Image* glow = MakeImage("Glow", button->transform(), {0, 0}, {180, 80});
    button->SetHighlightGraphic(glow);
    const engine::Color hover(1.0f, 0.9f, 0.2f, 1.0f);
    const engine::Color press(1.0f, 0.5f, 0.0f, 1.0f);
    button->SetHighlightColors(hover, press, hover, engine::Color(1, 1, 1, 0));
    button->SetEnabled(false);
    button->SetEnabled(true);
    EXPECT_EQ(glow->drawnColor(), engine::Color(1, 1, 1, 0)) << "snapped to the normal colour when enabled";
    engine::Time::SetTimeScale(0.0f);
    MoveMouse(Screen({0, 0}));
    Frames(12);
    EXPECT_EQ(button->CurrentSelectionState(), engine::ui::SelectionState::Highlighted);
    EXPECT_EQ(glow->drawnColor(), hover) << "faded in while the game is paused";
    PressMouse();
    Frames(12);
    EXPECT_EQ(glow->drawnColor(), press);
    engine::Time::SetTimeScale(1.0f);
    button->SetEnabled(false);
    EXPECT_FALSE(glow->enabled()) << "the highlight goes with the button";
}

TEST_F(GameButtons, AHoldButtonReportsPressAndReleaseWithItself) {
    auto* button = MakeGameButton<virel::UIHoldButton>("Orbit", {0, 0});
    std::vector<std::pair<virel::UIHoldButton*, bool>> heard;
    button->OnPointerHoldChanged.Add([&heard](virel::UIHoldButton* who, bool held) { heard.emplace_back(who, held); });
    Frames(1);
    MoveMouse(Screen({0, 0}));
    PressMouse();
    EXPECT_TRUE(button->IsHeldDown());
    Frames(30);
    ReleaseMouse();
    EXPECT_FALSE(button->IsHeldDown());
    EXPECT_EQ(heard, (std::vector<std::pair<virel::UIHoldButton*, bool>>{{button, true}, {button, false}}));
}

} // namespace
