// The hit points a nightmare run carries, as the loadout screens show them before a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Widgets/NightmareHPWidget.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::CharacterTypes;

// Checks the row of hit-point texts that a loadout screen shows for a character in a nightmare
// run. SetUp builds the widget by hand with eight texts and two marker strings instead of loading
// a scene. Each step changes the save data, calls SetCharacter again so that the widget takes up
// the change, and compares Row, read from the texts, with Expected, worked out from plain numbers.
class NightmareHP : public MatchHarness {
protected:
    // Must stay above the character's maximum, so that at least one text is left over to prove
    // that the extra ones are hidden.
    static constexpr int kTexts = 8;

    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        AddRunService();
        widgetObject = engine::GameObject::Create("NightmareHP");
        widget = widgetObject->AddComponent<virel::NightmareHPWidget>();
        std::vector<engine::Ref<engine::ui::Text>> refs;
        for (int i = 0; i < kTexts; ++i) {
            engine::GameObject* pip = engine::GameObject::Create("Pip" + std::to_string(i));
            pip->transform()->SetParent(widgetObject->transform(), false);
            auto* text = pip->AddComponent<engine::ui::Text>();
            text->SetText("?");
            // The plain pointers are kept for Row to read, because the list of references is moved
            // into the widget below.
            texts.push_back(text);
            refs.emplace_back(text);
        }
        widget->SetTexts(std::move(refs));
        widget->SetStrings("full", "empty");
    }

    // 'F' full, 'E' empty, '.' hidden, per text.
    std::string Row() const {
        std::string out;
        for (engine::ui::Text* text : texts) {
            out += !text->gameObject()->activeSelf() ? '.' : (text->text() == "full" ? 'F' : 'E');
        }
        return out;
    }
    // Goes from saved experience to level and from level to hit points, so the test follows the
    // definition instead of fixing a number. The definition must exist; the test asserts that
    // before calling this.
    int HeroineMaxHP() const {
        const virel::CharacterDefAsset* definition = save->GetCharacterDefinition(CharacterTypes::Virel);
        return definition->GetHP(definition->GetLevelFromXP(save->GetCharacterXP(CharacterTypes::Virel)));
    }
    // A maximum of 5 with 2 points left gives "FFEEE...".
    static std::string Expected(int maxHP, int current) {
        std::string out;
        for (int i = 0; i < kTexts; ++i) {
            out += i >= maxHP ? '.' : (i < current ? 'F' : 'E');
        }
        return out;
    }

    engine::GameObject* widgetObject = nullptr;
    virel::NightmareHPWidget* widget = nullptr;
    std::vector<engine::ui::Text*> texts;
};

TEST_F(NightmareHP, ShowsTheCarriedPointsOfTheCharactersMaximumOnlyInANightmareRun) {
    ASSERT_NE(save->GetCharacterDefinition(CharacterTypes::Virel), nullptr) << "the run holds the definitions";
    const int maxHP = HeroineMaxHP();
    ASSERT_GT(maxHP, 2);
    ASSERT_LT(maxHP, kTexts) << "the fixture has texts to spare beyond the maximum";

    widget->SetCharacter(CharacterTypes::Virel);
    EXPECT_FALSE(widgetObject->activeSelf()) << "an ordinary run shows nothing";

    save->saveData()->NightmareRun = true;
    // The run data is a separate optional part of the save; it has to exist before entries can be
    // added to it below.
    save->saveData()->NightmareRunData.emplace();
    widget->SetCharacter(CharacterTypes::Virel);
    EXPECT_TRUE(widgetObject->activeSelf());
    EXPECT_EQ(Row(), Expected(maxHP, 0)) << "no entry yet: every point shows as lost";

    save->GetNightmareData()->AddEntry(CharacterTypes::Virel, 2);
    widget->SetCharacter(CharacterTypes::Virel);
    EXPECT_EQ(Row(), Expected(maxHP, 2));

    // Raises the entry made above from 2 to the maximum, so every shown text must turn full.
    save->GetNightmareData()->SaveHP(CharacterTypes::Virel, maxHP);
    widget->SetCharacter(CharacterTypes::Virel);
    EXPECT_EQ(Row(), Expected(maxHP, maxHP));

    // The nightmare run is still on here, so it is the missing character alone that hides the
    // widget.
    widget->SetCharacter(CharacterTypes::None);
    EXPECT_FALSE(widgetObject->activeSelf()) << "an empty slot shows nothing";
}

} // namespace
} // namespace vtest
