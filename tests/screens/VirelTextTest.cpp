#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Templates.h"
#include "game/UI/Localisation/LocalizeTextFontEvent.h"
#include "game/UI/Localisation/SetPronounHelper.h"
#include "game/UI/Localisation/VirelText.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using engine::TextAlignment;
using engine::TextDirection;
using virel::VirelText;

const char* const kArabic = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // مرحبا

class VirelTextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _folder.Write("data/localization/locales.json", R"({"default": "en", "locales": [
            {"code": "en", "name": "English", "rightToLeft": false},
            {"code": "ar", "name": "Arabic", "rightToLeft": true},
            {"code": "th", "name": "Thai", "rightToLeft": false},
            {"code": "tr", "name": "Turkish", "rightToLeft": false}]})");
        _folder.Write("data/localization/en/MenuTable.json", R"({"play": "Play", "quit": "Quit"})");
        _folder.Write("data/localization/ar/MenuTable.json",
                      std::string(R"({"play": ")") + kArabic + R"(", "quit": "Quit"})");
        _folder.Write("data/localization/th/MenuTable.json", R"({"play": "เล่น", "quit": "ออก"})");
        _folder.Write("data/localization/tr/MenuTable.json", R"({"play": "Oyna", "quit": "Çıkış"})");
        _folder.Write("data/localization/en/PronounTable.json", R"({"sheThey": "she/they"})");
        _folder.Write("data/localization/tr/PronounTable.json", R"({"sheThey": "o"})");
        engine::Application::SetDataPath((_folder.path() / "data").string());
        canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::ui::Canvas>();
    }

    VirelText* MakeText(TextAlignment alignment, bool keepAlignment = false) {
        engine::GameObject* object = engine::GameObject::Create("Label");
        object->transform()->SetParent(canvas->transform(), false);
        object->AddComponent<engine::ui::RectTransform>();
        auto* text = object->AddComponent<VirelText>();
        engine::TextSettings settings = text->settings();
        settings.alignment = alignment;
        text->SetSettings(settings);
        text->SetDoNotRightAlignRTL(keepAlignment);
        Frames(1);
        return text;
    }

    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(VirelTextTest, TheDesignersColourStaysThroughStylingAndEveryNewText) {
    engine::GameObject* object = engine::Templates::Build(
        engine::Json::parse(R"({"name": "Header", "components": [{"type": "RectTransform"},
            {"type": "VirelText", "fields": {"text": "Credits", "color": [0.9, 0.7, 0.2, 1]}}]})"),
        "test", canvas->transform(), nullptr);
    ASSERT_NE(object, nullptr);
    auto* header = object->GetComponent<VirelText>();
    Frames(1);
    const engine::Color gold(0.9f, 0.7f, 0.2f, 1.0f);
    EXPECT_EQ(header->color(), gold);
    header->SetFontStyle(VirelText::kFontStyleBold);
    EXPECT_EQ(header->color(), gold);
    header->SetText("Design");
    header->SetLocalizedText({"MenuTable", "play"});
    EXPECT_EQ(header->text(), "Play");
    EXPECT_EQ(header->color(), gold);
}

TEST_F(VirelTextTest, ALocalisedLabelFollowsTheLanguageChosenAtRunTime) {
    VirelText* label = MakeText(TextAlignment::Left);
    label->SetLocalizedText({"MenuTable", "play"});
    EXPECT_EQ(label->text(), "Play");
    EXPECT_FALSE(label->IsRightToLeft());

    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("ar"));
    EXPECT_EQ(label->text(), kArabic) << "logical order: the text library lays it out right to left";
    EXPECT_TRUE(label->IsRightToLeft());
    EXPECT_EQ(label->settings().alignment, TextAlignment::Right);

    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("th"));
    EXPECT_EQ(label->text(), "เล่น");
    EXPECT_FALSE(label->IsRightToLeft());
    EXPECT_EQ(label->settings().alignment, TextAlignment::Left) << "the designer's alignment comes back";

    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("en"));
    EXPECT_EQ(label->text(), "Play");

    engine::Object::DestroyImmediate(label->gameObject());
    EXPECT_TRUE(engine::LocalizationSettings::SetSelectedLocale("ar")) << "a destroyed label hears nothing";
}

TEST_F(VirelTextTest, RightToLeftAlignmentRespectsCentringAndTheDesignersChoice) {
    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("ar"));
    struct Case {
        const char* name;
        TextAlignment designed;
        bool keep;
        const char* text;
        TextAlignment expected;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"left-aligned Arabic goes right", TextAlignment::Left, false, kArabic, TextAlignment::Right, true},
        {"centred Arabic stays centred", TextAlignment::Center, false, kArabic, TextAlignment::Center, true},
        {"kept alignment", TextAlignment::Left, true, kArabic, TextAlignment::Left, true},
        {"Latin under Arabic clears the flag", TextAlignment::Left, false, "Score 12", TextAlignment::Left, false},
    };
    for (const Case& c : cases) {
        VirelText* label = MakeText(c.designed, c.keep);
        label->SetText(c.text);
        EXPECT_EQ(label->settings().alignment, c.expected) << c.name;
        EXPECT_EQ(label->IsRightToLeft(), c.rightToLeft) << c.name;
        EXPECT_EQ(label->text(), c.text) << c.name;
    }
}

TEST_F(VirelTextTest, AnUpperCaseStyleUsesTheLocalesCase) {
    VirelText* label = MakeText(TextAlignment::Left);
    label->SetFontStyle(VirelText::kFontStyleUpperCase);
    label->SetText("quit <color=red>now</color>");
    EXPECT_EQ(label->text(), "QUIT <color=red>NOW</color>") << "tags are kept as written";
    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("tr"));
    label->SetText("istifa");
    EXPECT_EQ(label->text(), "\xc4\xb0ST\xc4\xb0" "FA") << "both dotted";
    label->SetFontStyle(VirelText::kFontStyleUpperCase | VirelText::kFontStyleBold);
    label->SetText("istifa");
    EXPECT_EQ(label->text(), "istifa") << "upper case with bold is left to the style";
    EXPECT_TRUE(label->settings().bold);
    label->SetText("");
    EXPECT_EQ(label->text(), "");
}

TEST_F(VirelTextTest, PronounsShowInBracketsFollowTheLanguageOrRemoveTheirObject) {
    auto make = [](int pronoun) {
        engine::Json description = {
            {"name", "Pronouns"},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "VirelText"}},
              {{"type", "SetPronounHelper"},
               {"fields",
                {{"Pronoun", pronoun},
                 {"_pronounText", ""},
                 {"_pronounSheThey", {{"table", "PronounTable"}, {"key", "sheThey"}}}}}}}}};
        engine::Templates::Register("test/Pronouns", description);
        return engine::Templates::Instantiate(*engine::Templates::Find("test/Pronouns"));
    };
    engine::Ref<engine::GameObject> shown(make(4));
    engine::Ref<engine::GameObject> removed(make(0));
    Frames(2);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(removed);
    EXPECT_EQ(shown->GetComponent<VirelText>()->text(), "(she/they)");
    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("tr"));
    EXPECT_EQ(shown->GetComponent<VirelText>()->text(), "(o)");
    EXPECT_EQ(shown->GetComponent<virel::SetPronounHelper>()->GetPronounText(static_cast<virel::Pronouns>(9)), "");
}

TEST_F(VirelTextTest, ALocalisedFontReachesItsTextsAtStartAndOnEveryLocaleChange) {
    VirelText* label = MakeText(TextAlignment::Left);
    engine::Json description = {
        {"name", "Fonts"},
        {"components",
         {{{"type", "LocalizeTextFontEvent"},
           {"fields",
            {{"localizedAsset", {{"defaultFont", "Default"}, {"locales", {{"th", "Thai"}}}}},
             {"_texts", {"../Label"}}}}}}}};
    engine::Templates::Register("test/Fonts", description);
    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("th"));
    engine::GameObject* fonts = engine::Templates::Instantiate(*engine::Templates::Find("test/Fonts"), canvas->transform());
    auto* localizer = fonts->GetComponent<virel::LocalizeTextFontEvent>();
    ASSERT_NE(localizer, nullptr);
    std::vector<std::string> heard;
    engine::Subscription listener = localizer->OnFontChanged.Subscribe([&](const std::string& family) { heard.push_back(family); });
    Frames(1);
    EXPECT_EQ(label->settings().font, "Thai") << "the font arrives when the component starts";

    struct Case {
        const char* locale;
        const char* font;
    };
    for (const Case& c : {Case{"en", "Default"}, Case{"ar", "Default"}, Case{"th", "Thai"}}) {
        ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale(c.locale));
        EXPECT_EQ(label->settings().font, c.font) << c.locale;
        EXPECT_EQ(localizer->CurrentFont(), c.font) << c.locale;
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Thai", "Default", "Default", "Thai"}));

    engine::Object::DestroyImmediate(fonts);
    ASSERT_TRUE(engine::LocalizationSettings::SetSelectedLocale("en"));
    EXPECT_EQ(label->settings().font, "Thai") << "a destroyed localiser changes nothing";
}

} // namespace
} // namespace vtest
