// The ability description: the widget reads an ability's name and text from its
// composition template, and the screen shows the selected pawn's ability in a
// real match and closes back to the HUD under the pointer.
#include "tests/settings/SettingsFixture.h"

#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionCanvas.h"

namespace vtest {
namespace {

class AbilityDescription : public SettingsMatch {
protected:
    void SetUp() override {
        SettingsMatch::SetUp();
        engine::Templates::Register("test/AbilityScreen", engine::Json::parse(R"({"name": "AbilityScreen", "active": false,
            "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                           {"type": "AbilityDescriptionCanvas",
                            "fields": {"_abilityNameText": "Name", "_abilityDescriptionText": "Text", "_closeButton": "Close"}}],
            "children": [{"name": "Name", "components": [{"type": "RectTransform"}, {"type": "VirelText"}]},
                         {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "VirelText"}]},
                         {"name": "Close", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [80, 80]}},
                                                          {"type": "Image"}, {"type": "UIButton"}]}]})"));
        engine::GameObject* object =
            engine::Templates::Instantiate(*engine::Templates::Find("test/AbilityScreen"), canvases->transform());
        object->SetName("AbilityScreen");
        screen = object->GetComponent<virel::AbilityDescriptionCanvas>();
    }
    virel::AbilityDescriptionCanvas* screen = nullptr;
};

TEST_F(AbilityDescription, TheWidgetFindsAnAbilitysNameAndTextInItsCompositionTemplate) {
    virel::UIAbilityDescription found;
    ASSERT_TRUE(virel::AbilityDescriptionWidget::FindDescription(virel::AbilityTypes::Dodge, found));
    EXPECT_EQ(found.abilityName.key, "abil_Dodge_name");
    EXPECT_FALSE(found.GetAbilityDescription().empty());
}

TEST_F(AbilityDescription, TheScreenShowsTheSelectedPawnsAbilityAndClosesToTheHud) {
    virel::PawnHandler* pawn = FirstOf(virel::Team::Team1);
    board->SetSelectedPawn(pawn);
    const virel::UIAbilityDescription* expected = pawn->GetAbilityDescription();
    ASSERT_NE(expected, nullptr);
    canvases->ShowCanvas(screen);
    Frames(1);
    EXPECT_EQ(Find("AbilityScreen/Name")->GetComponent<engine::ui::Text>()->text(),
              expected->abilityName.IsEmpty() ? std::string() : expected->abilityName.GetLocalizedString());
    EXPECT_EQ(Find("AbilityScreen/Text")->GetComponent<engine::ui::Text>()->text(), expected->GetAbilityDescription());
    Click("AbilityScreen/Close");
    EXPECT_EQ(Current(), "MatchHud");
}

} // namespace
} // namespace vtest
