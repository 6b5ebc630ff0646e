#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::AccessibilitySettings;
using virel::ColorPreset;
using virel::SettingsPref;

class AccessibilityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* save = engine::GameObject::Create("Save")->AddComponent<virel::SaveGameManager>();
        save->CreateNewSaveData(false);
        std::string error;
        ASSERT_TRUE(settings.ReadFrom(engine::Json::parse(R"({
            "_colorBlindPresets": {
                "Default": {},
                "Preset1": {"aPIconReference": "<sprite name=\"AP_Blue\">", "hPIconReference": "<sprite name=\"HP_Blue\">",
                            "team1HPBarColor": [0, 0, 1, 1]}
            },
            "extraQuipTextSpeed": 1.5})"), &error))
            << error;
    }
    AccessibilitySettings settings;
};

TEST_F(AccessibilityTest, IconTagsFollowThePresetInForce) {
    const std::string text = "Costs 2 <sprite name=\"AP\">, heals <sprite name=\"HP\"> and <sprite name=\"AP\">";
    EXPECT_EQ(settings.FixHPAndAPIcons(text), text) << "the default preset keeps the tags";
    EXPECT_EQ(settings.FixAPIcon("no tags here"), "no tags here");
    SettingsPref::SetColorBlindPreset(ColorPreset::Preset1);
    EXPECT_EQ(settings.FixAPIcon(text),
              "Costs 2 <sprite name=\"AP_Blue\">, heals <sprite name=\"HP\"> and <sprite name=\"AP_Blue\">");
    EXPECT_EQ(settings.FixHPAndAPIcons(text),
              "Costs 2 <sprite name=\"AP_Blue\">, heals <sprite name=\"HP_Blue\"> and <sprite name=\"AP_Blue\">");
    EXPECT_EQ(settings.GetColorBlindPreset(ColorPreset::Preset1).team1HPBarColor, engine::Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(settings.extraQuipTextSpeed, 1.5f);
}

TEST_F(AccessibilityTest, APresetTheAssetLacksFallsBackToDefaultWithAnError) {
    SettingsPref::SetColorBlindPreset(ColorPreset::Preset2);
    const AccessibilitySettings::ColorPresetData& data = settings.GetColorBlindPreset(ColorPreset::Preset2);
    EXPECT_EQ(&data, &settings.GetColorBlindPreset(ColorPreset::Default));
    EXPECT_EQ(settings.FixAPIcon("<sprite name=\"AP\">"), "<sprite name=\"AP\">");
    EXPECT_TRUE(AnyContains(_log.errors(), "no colour preset Preset2"));

    AccessibilitySettings empty;
    EXPECT_EQ(empty.GetColorBlindPreset(ColorPreset::Default).team2HPBarColor, engine::Color(0.858f, 0.036f, 0.479f, 1));
}

TEST_F(AccessibilityTest, TheShippedAssetHoldsThreePresetsAndBadValuesAreReported) {
    const AccessibilitySettings shipped = AccessibilitySettings::Load(AccessibilitySettings::kDefaultAsset);
    EXPECT_EQ(shipped.ColorBlindPresets().size(), 3u);
    EXPECT_TRUE(_log.errors().empty());

    AccessibilitySettings bad;
    std::string error;
    EXPECT_FALSE(bad.ReadFrom(engine::Json::parse(R"({"_colorBlindPresets": {"Preset9": {}}, "extraQuipTextSpeed": -1})"),
                              &error));
    EXPECT_NE(error.find("Preset9"), std::string::npos);
    EXPECT_FLOAT_EQ(bad.extraQuipTextSpeed, 1.0f);
}

} // namespace
} // namespace vtest
