// Font families, per-script fallbacks and the handling of a broken font configuration.
#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <hb.h>

namespace {

using engine::FontLibrary;
using engine::Json;

class FontLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { FontLibrary::Get().Reset(); }
    vtest::LogRecorder _log;
};

std::string FileName(const engine::Font* font) {
    return font == nullptr ? std::string() : font->path().substr(font->path().find_last_of('/') + 1);
}

TEST_F(FontLibraryTest, ShippedConfigurationFindsTheSystemFonts) {
    FontLibrary& fonts = FontLibrary::Get();
    EXPECT_EQ(FileName(fonts.Resolve("Default", false)), "DejaVuSans.ttf");
    EXPECT_EQ(FileName(fonts.Resolve("Default", true)), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(FileName(fonts.Resolve("Thai", false)), "Garuda.ttf");
    const engine::Font* latin = fonts.Resolve("Default", false);
    EXPECT_EQ(FileName(fonts.FontFor(U'\u0E01', HB_SCRIPT_THAI, latin, false)), "Garuda.ttf");
    EXPECT_EQ(FileName(fonts.FontFor(U'\u0E01', HB_SCRIPT_THAI, latin, true)), "Garuda-Bold.ttf");
    EXPECT_EQ(FileName(fonts.FontFor(U'\u0628', HB_SCRIPT_ARABIC, latin, false)), "DejaVuSans.ttf");
    EXPECT_EQ(FileName(fonts.FontFor(U'\u05D0', HB_SCRIPT_HEBREW, latin, false)), "DejaVuSans.ttf");
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(FontLibraryTest, UnknownFamilyWarnsOnceAndUsesDefault) {
    FontLibrary& fonts = FontLibrary::Get();
    EXPECT_EQ(fonts.Resolve("Fancy", false), fonts.Resolve("Default", false));
    EXPECT_EQ(fonts.Resolve("Fancy", false), fonts.Resolve("Default", false));
    int warnings = 0;
    for (const std::string& line : _log.warnings()) {
        warnings += line.find("\"Fancy\"") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(FontLibraryTest, BrokenConfigurationsAreLoggedAndFallBackToTheBuiltIn) {
    const char* documents[] = {
        R"([1, 2])",
        R"({"families": {"Main": {"regular": "DejaVuSans.ttf"}}})",
        R"({"families": {"Default": {"regular": 5}}})",
        R"({"families": {"Default": {"regular": "DejaVuSans.ttf"}}, "fallbacks": ["Nope"]})",
        R"({"families": {"Default": {"regular": "DejaVuSans.ttf"}}, "scriptFallbacks": {"Klingon": ["Default"]}})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        vtest::LogRecorder log;
        FontLibrary::Get().Configure(Json::parse(document));
        EXPECT_TRUE(vtest::AnyContains(log.errors(), "using the built-in fonts"));
        EXPECT_EQ(FileName(FontLibrary::Get().Resolve("Thai", false)), "Garuda.ttf");
        EXPECT_EQ(engine::LayoutText("ok \u0E44\u0E17\u0E22", engine::TextSettings(), {0.0f, 0.0f}).quads.size(), 5u);
    }
}

TEST_F(FontLibraryTest, MissingFontFileIsLoggedAndTheFallbacksDrawTheText) {
    FontLibrary::Get().Configure(Json::parse(R"({
        "families": {"Default": {"regular": "DejaVuSans.ttf"}, "Gone": {"regular": "NoSuchFont.ttf"}},
        "fallbacks": ["Default"]
    })"));
    engine::TextSettings settings;
    settings.font = "Gone";
    const engine::TextLayoutResult result = engine::LayoutText("abc", settings, {0.0f, 0.0f});
    EXPECT_EQ(result.quads.size(), 3u);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "NoSuchFont.ttf"));
}

} // namespace
