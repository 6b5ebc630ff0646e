// The language page: one button per shipped language and a spacer, and a
// pressed button makes its language the game's and keeps the choice.
#include "tests/screens/ScreensFixture.h"

#include "engine/io/Application.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/RectTransform.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Settings/LanguagesSettingsPanel.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Settings/UIPanelController.h"

namespace vtest {
namespace {

class LanguagesPanel : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        _folder.Write("data/localization/locales.json", R"({"default": "en", "locales": [
            {"code": "en", "name": "English", "rightToLeft": false},
            {"code": "ar", "name": "Arabic", "rightToLeft": true},
            {"code": "th", "name": "Thai", "rightToLeft": false}]})");
        _folder.Write("data/localization/en/MenuTable.json", R"({"play": "Play"})");
        _folder.Write("data/localization/th/MenuTable.json", R"({"play": "เล่น"})");
        _folder.Write("data/localization/ar/MenuTable.json", R"({"play": "العب"})");
        engine::Application::SetDataPath((_folder.path() / "data").string());

        engine::Templates::Register("test/LanguageButton", engine::Json::parse(R"({"name": "LanguageButton",
            "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 40]}}, {"type": "Image"},
                           {"type": "SettingsUIButton", "fields": {"_nextPanel": 2, "_header": {"label": "Label"}}}],
            "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "VirelText"}]}]})"));
        engine::Templates::Register("test/Spacer",
                                    engine::Json::parse(R"({"name": "Spacer", "components": [{"type": "RectTransform"}]})"));
        engine::Templates::Register("test/LanguageScreen", engine::Json::parse(R"({"name": "Settings",
            "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "RectTransform"},
                           {"type": "UIPanelController", "fields": {"_allPanels": ["Languages"]}}],
            "children": [{"name": "Languages", "active": false,
                "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                               {"type": "LanguagesSettingsPanel",
                                "fields": {"Type": 0, "_scrollRect": "View", "_languageButtonTemplate": "test/LanguageButton",
                                           "_spacerTemplate": "test/Spacer"}}],
                "children": [{"name": "View",
                    "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 400]}},
                                   {"type": "ScrollRect", "fields": {"content": "Content"}}],
                    "children": [{"name": "Content",
                        "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 400]}},
                                       {"type": "VerticalLayoutGroup",
                                        "fields": {"spacing": 10, "childControlWidth": false, "childControlHeight": false,
                                                   "childForceExpandWidth": false, "childForceExpandHeight": false}}]}]}]}]})"));
        engine::GameObject* object = engine::Templates::Instantiate(*engine::Templates::Find("test/LanguageScreen"));
        Frames(1);
        controller = object->GetComponent<virel::UIPanelController>();
        controller->Show();
        Frames(2);
        content = object->transform()->Find("Languages/View/Content");
    }
    virel::UIPanelController* controller = nullptr;
    engine::Transform* content = nullptr;
};

TEST_F(LanguagesPanel, HoldsOneButtonPerLanguageAndAPressSelectsThatLanguageAndKeepsIt) {
    ASSERT_NE(content, nullptr);
    std::vector<std::string> names;
    for (engine::Transform* child : content->children()) {
        names.push_back(child->gameObject()->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Language_en", "Language_ar", "Language_th", "Spacer(Clone)"}));
    auto* thai = content->Find("Language_th")->gameObject();
    EXPECT_EQ(thai->GetComponent<virel::SettingsUIButton>()->Locale()->code, "th");
    EXPECT_EQ(thai->transform()->Find("Label")->gameObject()->GetComponent<virel::VirelText>()->text(), "Thai");

    engine::GameObject* label = engine::GameObject::Create("Play");
    label->transform()->SetParent(controller->transform(), false);
    label->AddComponent<engine::ui::RectTransform>();
    auto* play = label->AddComponent<virel::VirelText>();
    play->SetLocalizedText({"MenuTable", "play"});
    EXPECT_EQ(play->text(), "Play");

    const auto corners = thai->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    Click(glm::vec2(corners[0] + corners[2]) * 0.5f - glm::vec2(400.0f, 300.0f));
    EXPECT_EQ(engine::LocalizationSettings::SelectedLocale().code, "th");
    EXPECT_EQ(play->text(), "เล่น") << "the texts follow at once";
    EXPECT_EQ(virel::SettingsPref::GetString("LanguageKey", ""), "th") << "kept for the next start";
}

} // namespace
} // namespace vtest
