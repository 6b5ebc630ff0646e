// The two one-button-per-choice loadout buttons: which content each state shows,
// what a press reports, and the chatter line of the selected ally.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/MetaGame/CharacterSelectionChatter.h"
#include "game/UI/Loadout/AbilityLoadoutButton.h"
#include "game/UI/Loadout/AllyLoadoutButton.h"
#include "tests/ui/UiFixture.h"

namespace {

using virel::AbilityTypes;
using virel::CharacterTypes;

class LoadoutButtons : public vtest::UiTest {
protected:
    struct Contents {
        engine::GameObject* highlighted;
        engine::GameObject* normal;
        engine::GameObject* hidden;
    };
    Contents MakeContents(engine::GameObject* owner) {
        Contents c{engine::GameObject::Create("Highlighted"), engine::GameObject::Create("NonHighlighted"),
                   engine::GameObject::Create("Hidden")};
        for (engine::GameObject* o : {c.highlighted, c.normal, c.hidden}) {
            o->transform()->SetParent(owner->transform(), false);
        }
        return c;
    }
    // Which of the three contents are shown, as "H", "D" (default) or "X" (hidden) letters.
    static std::string Shown(const Contents& c) {
        return std::string(c.highlighted->activeSelf() ? "H" : "") + (c.normal->activeSelf() ? "D" : "") +
               (c.hidden->activeSelf() ? "X" : "");
    }
};

TEST_F(LoadoutButtons, AnAbilityButtonShowsExactlyOneContentAndReportsItsAbility) {
    engine::GameObject* owner = engine::GameObject::Create("AbilityButton");
    const Contents contents = MakeContents(owner);
    auto* button = owner->AddComponent<virel::AbilityLoadoutButton>();
    button->SetParts(contents.highlighted, contents.normal, contents.hidden, nullptr, nullptr);
    std::vector<AbilityTypes> pressed;
    button->OnPress();
    EXPECT_TRUE(pressed.empty()) << "nothing set: nothing to report";

    button->SetAbility(AbilityTypes::Teleport, [&](AbilityTypes a) { pressed.push_back(a); });
    EXPECT_EQ(Shown(contents), "D");
    struct Step {
        AbilityTypes selected;
        const char* shown;
    };
    for (const Step& step : {Step{AbilityTypes::Teleport, "H"}, Step{AbilityTypes::PowerShot, "D"}, Step{AbilityTypes::None, "D"}}) {
        button->OnAbilitySelected(step.selected);
        EXPECT_EQ(Shown(contents), step.shown) << ToString(step.selected);
    }
    button->OnPress();
    EXPECT_EQ(pressed, std::vector<AbilityTypes>{AbilityTypes::Teleport});

    button->Hide();
    EXPECT_EQ(button->Ability, AbilityTypes::None);
    EXPECT_EQ(Shown(contents), "X");
    button->OnAbilitySelected(AbilityTypes::None);
    EXPECT_EQ(Shown(contents), "X") << "a hidden button stays hidden whatever is selected";
    button->OnPress();
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(LoadoutButtons, AnAllyButtonHighlightsItsAllyAndSaysAChatterLineWhenChosen) {
    engine::GameObject* owner = engine::GameObject::Create("AllyButton");
    const Contents contents = MakeContents(owner);
    auto* chatterText = engine::GameObject::Create("Chatter")->AddComponent<engine::ui::Text>();
    auto* button = owner->AddComponent<virel::AllyLoadoutButton>();
    button->SetParts(contents.highlighted, contents.normal, contents.hidden, chatterText, {});
    button->SetChatter(virel::CharacterSelectionChatter::FromJson(
        {{"_messagesByCharacter", {{"Lu", {"Boom time."}}}}}, "test chatter"));
    std::vector<CharacterTypes> pressed;
    button->SetCharacter(CharacterTypes::Lu, [&](CharacterTypes c) { pressed.push_back(c); });
    EXPECT_EQ(Shown(contents), "D");

    button->OnAllySelected(CharacterTypes::Sun);
    EXPECT_EQ(Shown(contents), "D");
    EXPECT_EQ(chatterText->text(), "") << "another ally's pick says nothing here";
    button->OnAllySelected(CharacterTypes::Lu);
    EXPECT_EQ(Shown(contents), "H");
    EXPECT_EQ(chatterText->text(), "Boom time.");
    button->OnPress();
    EXPECT_EQ(pressed, std::vector<CharacterTypes>{CharacterTypes::Lu});

    button->Hide();
    EXPECT_EQ(button->Character, CharacterTypes::None);
    button->OnAllySelected(CharacterTypes::Lu);
    EXPECT_EQ(Shown(contents), "X");
    button->OnPress();
    EXPECT_EQ(pressed.size(), 1u) << "a hidden button reports nothing";
}

} // namespace
