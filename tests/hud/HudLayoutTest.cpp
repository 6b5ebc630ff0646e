// The live HUD's geometry: with a pawn selected, no button lies over the selected pawn's
// panel texts or another button, and each ability button's label stays inside its button
// for every ability the game ships.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Tutorial/FakeTutorialUIButtonHighlight.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;

// Compares rectangles on the rendered screen to prove that HUD elements keep clear of each other.
// BoxOf takes an element's whole rectangle and InkOf only the part its glyphs cover, so empty
// space around a text does not count as covered. The tests start a match, and where the panel or
// portrait matters they select a pawn with a real tap before measuring. The others tie the
// portrait to the tutorial overlay and try every ability name on the buttons. TearDown puts the
// control settings back to their defaults.
struct ScreenBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    // Strict comparisons, so boxes that merely share an edge do not overlap: spans 0 to 10 and 10
    // to 20 are apart.
    bool Overlaps(const ScreenBox& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
    // Edges may touch here, so a box lies inside itself.
    bool Inside(const ScreenBox& outer) const {
        return min.x >= outer.min.x && max.x <= outer.max.x && min.y >= outer.min.y && max.y <= outer.max.y;
    }
};

// Lets gtest failure messages print the boxes as corner pairs.
std::ostream& operator<<(std::ostream& out, const ScreenBox& box) {
    return out << "(" << box.min.x << "," << box.min.y << ")-(" << box.max.x << "," << box.max.y << ")";
}

// Corners 0 and 2 are opposite ones, taken as minimum and maximum; this holds for elements that
// are not rotated or mirrored.
ScreenBox BoxOf(const engine::GameObject* object) {
    auto* rect = object->GetComponent<engine::ui::RectTransform>();
    const auto corners = rect->GetWorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

ScreenBox BoxOf(const engine::Component* element) { return BoxOf(element->gameObject()); }

// Where the glyphs of a text are drawn, from its last layout (box origin top left, y down).
ScreenBox InkOf(engine::ui::Text* text) {
    const ScreenBox rect = BoxOf(text);
    const engine::TextLayoutResult& layout = text->layoutResult();
    // Starts inside out so that the first glyph sets both corners. A text with no glyphs stays
    // that way, and such a box overlaps nothing and passes Inside.
    ScreenBox ink{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const engine::GlyphQuad& quad : layout.quads) {
        // Glyph y runs down from the top of the box while screen y runs up, so the glyph's lower
        // edge gives the minimum. With the box top at 100, a glyph from 4 to 20 covers 80 to 96.
        ink.min = glm::min(ink.min, glm::vec2(rect.min.x + quad.min.x, rect.max.y - quad.max.y));
        ink.max = glm::max(ink.max, glm::vec2(rect.min.x + quad.max.x, rect.max.y - quad.min.y));
    }
    return ink;
}

class HudLayout : public HudMatch {
protected:
    // The settings are changed through static calls and do not belong to the match, so they are
    // reset here for the tests that follow.
    void TearDown() override {
        virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Default);
        virel::SettingsPref::SetCameraControlType(virel::CameraControlType::Default);
        HudMatch::TearDown();
    }
    PawnHandler* Member(virel::CharacterTypes type) const {
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            if (pawn->CharacterType == type) {
                return pawn;
            }
        }
        return nullptr;
    }
    // A failed assertion leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The closing frames give the HUD time to react before it is measured.
    void Select(PawnHandler* pawn) {
        Tap(ScreenOf(pawn->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), pawn);
        Frames(2);
    }
public:
    // Public because the free function below calls it from outside the class. The match must
    // already run with Zor in the lineup, or the first assertion fails.
    void CheckPanelAndButtons() {
        PawnHandler* hooker = Member(virel::CharacterTypes::Zor);
        ASSERT_NE(hooker, nullptr);
        ASSERT_NO_FATAL_FAILURE(Select(hooker));
        ASSERT_TRUE(Shown(hud->CharacterInfoGroup()));
        ASSERT_TRUE(Shown(hud->AbilityUseButton()));

        const ScreenBox panel = BoxOf(hud->CharacterInfoGroup());
        const ScreenBox points = InkOf(hud->PointsText());
        const ScreenBox name = InkOf(hud->CharacterInfoName());
        // Makes sure the points text has been filled in, since an empty one would pass the
        // geometry checks.
        ASSERT_NE(hud->PointsText()->text().find("AP"), std::string::npos);
        EXPECT_TRUE(points.Inside(panel)) << points << " in " << panel;
        EXPECT_TRUE(name.Inside(panel)) << name << " in " << panel;

        const std::vector<virel::UIButton*> buttons = ShownButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const ScreenBox box = BoxOf(buttons[i]);
            const std::string what = buttons[i]->gameObject()->name();
            EXPECT_FALSE(box.Overlaps(points)) << what << " " << box << " covers the points " << points;
            EXPECT_FALSE(box.Overlaps(name)) << what << " " << box << " covers the name " << name;
            // The profile button is the portrait and may lie on the panel, but it still has to
            // leave the points and the name free.
            if (buttons[i] != hud->MatchProfileButton()) {
                EXPECT_FALSE(box.Overlaps(panel)) << what << " " << box << " covers the panel " << panel;
            }
            // Starting at i + 1 checks each pair once and never a button against itself: three
            // buttons give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                EXPECT_FALSE(box.Overlaps(BoxOf(buttons[j])))
                    << what << " " << box << " and " << buttons[j]->gameObject()->name() << " " << BoxOf(buttons[j]);
            }
        }
    }

protected:
    // Goes by activity in the hierarchy, so a button under a hidden group is left out although it
    // may be active itself.
    std::vector<virel::UIButton*> ShownButtons() const {
        std::vector<virel::UIButton*> shown;
        for (virel::UIButton* button : hud->gameObject()->GetComponentsInChildren<virel::UIButton>()) {
            if (Shown(button)) {
                shown.push_back(button);
            }
        }
        return shown;
    }
};

// Selects the grappling-hook pawn, so the ability button is part of the layout, and checks every shown button.
void ExpectNothingCoversThePanel(HudLayout& test) { test.CheckPanelAndButtons(); }

TEST_F(HudLayout, NoButtonCoversTheSelectedPawnsPanelOrAnotherButton) {
    ASSERT_NO_FATAL_FAILURE(StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor}));
    ExpectNothingCoversThePanel(*this);
}

TEST_F(HudLayout, NoButtonCoversThePanelWithTheButtonBasedThrowAndCamera) {
    // Both settings are chosen before the match starts, so the HUD comes up with them already in
    // force.
    virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Buttons);
    virel::SettingsPref::SetCameraControlType(virel::CameraControlType::Buttons);
    ASSERT_NO_FATAL_FAILURE(StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor}));
    ExpectNothingCoversThePanel(*this);
}

TEST_F(HudLayout, ThePortraitIsTheProfileButtonThatTutorialOverlaysFind) {
    ASSERT_NO_FATAL_FAILURE(StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor}));
    ASSERT_NO_FATAL_FAILURE(Select(TeamOf(Team::Team1).front()));
    virel::UIButton* portrait = hud->MatchProfileButton();
    ASSERT_TRUE(Shown(portrait));
    // The overlay's component holds this name as a constant; renaming the HUD object without it
    // breaks the link.
    EXPECT_EQ(portrait->gameObject()->name(), virel::FakeTutorialUIButtonHighlight::kHudButtonName);
    EXPECT_TRUE(BoxOf(hud->CharacterAvatar()).Inside(BoxOf(portrait)));

    // An overlay in the level's scene lights up with the HUD's own portrait button.
    engine::GameObject* overlay = nullptr;
    {
        engine::Engine::BuildScope scope(eng());
        const engine::Json json = {
            {"name", "TutorialOverlay"},
            {"active", false},
            {"components",
             {{{"type", "Canvas"}, {"fields", {{"renderMode", 0}, {"sortingOrder", 20}}}},
              {{"type", "FakeTutorialUIButtonHighlight"}, {"fields", {{"_highlightGraphic", "Highlight"}}}}}},
            {"children",
             {{{"name", "Highlight"},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "Image"}, {"fields", {{"sprite", "Interface/White"}, {"raycastTarget", false}}}}}}}}}};
        // Built into the match's own scene, as an overlay placed in a level would be.
        overlay = engine::Templates::Build(json, "portrait overlay", nullptr, match->gameObject()->scene());
    }
    ASSERT_NE(overlay, nullptr);
    // The overlay is built inactive, so it wakes up here and gets a frame before its button is
    // read.
    overlay->SetActive(true);
    Frames(1);
    EXPECT_EQ(overlay->GetComponent<virel::FakeTutorialUIButtonHighlight>()->HudButton(), portrait);
}

// Every ability name of the shipped table, in every label the buttons show (use, stop, passive).
TEST_F(HudLayout, EveryShippedAbilityNameFitsInsideItsButton) {
    ASSERT_NO_FATAL_FAILURE(StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor}));
    std::ifstream in(std::filesystem::path(engine::Application::dataPath()) / "localization" / "en" /
                     "UnitsAbilitiesTable.json");
    // Exceptions are turned off, so a missing or broken file gives a value that is not an object
    // and fails the next assertion.
    const engine::Json table = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object());
    std::vector<std::string> names;
    // Accepts a table with its texts under "entries" as well as a flat one.
    for (const auto& [key, value] : (table.contains("entries") ? table["entries"] : table).items()) {
        // Takes keys ending in "_name" with something before it: "hook_name" has 9 characters and
        // is compared from index 4.
        if (key.size() > 5 && key.compare(key.size() - 5, 5, "_name") == 0 && value.is_string()) {
            names.push_back(value.get<std::string>());
        }
    }
    // Keeps the loop below from passing just because few or no names were found.
    ASSERT_GT(names.size(), 10u);
    const std::pair<virel::UIButton*, std::string> buttons[] = {
        {hud->AbilityUseButton(), "{0}"},
        {hud->AbilityCancelButton(), virel::MatchHudCanvas::Text("hud_ability_stop")},
        {hud->AbilityPassiveButton(), virel::MatchHudCanvas::Text("hud_ability_passive")},
    };
    for (const auto& [button, format] : buttons) {
        ASSERT_NE(button, nullptr);
        // Switched on by hand, as the match need not be in a state that shows this button; it is
        // hidden again after its names are done.
        button->gameObject()->SetActive(true);
        engine::ui::Text* label = button->gameObject()->GetComponentInChildren<engine::ui::Text>();
        ASSERT_NE(label, nullptr);
        const ScreenBox box = BoxOf(button);
        // The icon at the button's left is not written over either.
        ScreenBox icon{};
        for (engine::ui::Image* image : button->gameObject()->GetComponentsInChildren<engine::ui::Image>()) {
            // The button's own background image is skipped. If several child images exist the last
            // one counts, and with none the icon box stays at zero.
            if (image->gameObject() != button->gameObject()) {
                icon = BoxOf(image);
            }
        }
        for (const std::string& name : names) {
            std::string shown = format;
            // Every format must contain "{0}"; without it find returns npos and replace throws.
            shown.replace(shown.find("{0}"), 3, name);
            label->SetText(shown);
            const ScreenBox ink = InkOf(label);
            // A shortened label could fit the box and still have lost letters, so truncation is
            // checked separately.
            EXPECT_FALSE(label->layoutResult().truncated) << shown;
            EXPECT_GE(ink.min.x, icon.max.x) << shown << " runs into the icon " << ink << " label " << BoxOf(label) << " icon " << icon << " size " << label->layoutResult().fontSize;
            // Keeps 8 units free at the right: in a button ending at x 300 the glyphs must end by
            // 292.
            EXPECT_LE(ink.max.x, box.max.x - 8.0f) << shown << " " << ink << " reaches the edge of " << box;
            EXPECT_TRUE(ink.Inside(box)) << shown << " " << ink << " in " << box;
        }
        button->gameObject()->SetActive(false);
    }
}

} // namespace
} // namespace vtest
