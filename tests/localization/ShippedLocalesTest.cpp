// The languages the game ships, read from the shipped data folder: every table
// of English exists in every language with the same keys, each entry keeps the
// placeholders, rich-text tags and line breaks the code and the text layout rely
// on, and the interface's fonts draw every character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/io/Application.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

namespace fs = std::filesystem;

// The English folder is the reference for both tests below, so a table that exists only in another
// language is not looked at. Each .json file gives its name without the extension, which is the
// name GetStringTable takes. A folder that cannot be opened throws, and the test then fails
// instead of passing over an empty list.
std::vector<std::string> EnglishTables() {
    std::vector<std::string> tables;
    for (const auto& entry : fs::directory_iterator(fs::path(engine::Application::dataPath()) / "localization" / "en")) {
        if (entry.path().extension() == ".json") {
            tables.push_back(entry.path().stem().string());
        }
    }
    // A directory is read in no fixed order, so sorting makes failures come in the same order on
    // every platform.
    std::sort(tables.begin(), tables.end());
    return tables;
}

// What a translation must carry over unchanged: "{0}" and "{name}" placeholders,
// tags such as <sprite name="AP">, and line breaks. Order may change with the grammar.
std::multiset<std::string> Markers(const std::string& text) {
    // The negated classes end each match at the nearest closing bracket, so "{0} of {1}" gives the
    // two markers "{0}" and "{1}" and not one long one.
    static const std::regex marker(R"(\{[^}]*\}|<[^>]*>|\n)");
    // A multiset forgets the order but keeps the counts, so a translation that drops one of two
    // line breaks still differs.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

// The lead byte alone decides the length of a sequence, so the input has to be well-formed UTF-8.
std::vector<char32_t> CodePoints(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask strips the length bits from the lead byte. For the bytes C3 A9 the length is 2
        // and the mask 0x1F, which leaves 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        // The size check keeps a sequence cut off by the end of the string from reading past it.
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

class ShippedLocales : public EngineTest {};

TEST_F(ShippedLocales, EveryLanguageHasEveryEnglishKeyWithTheSamePlaceholders) {
    std::vector<std::string> codes;
    for (const engine::Locale& locale : engine::LocalizationSettings::AvailableLocales()) {
        codes.push_back(locale.code);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "fr", "es", "de", "ar"}));
    ASSERT_TRUE(engine::LocalizationSettings::GetLocale("ar")->rightToLeft);

    const std::vector<std::string> tables = EnglishTables();
    // Too short a list would let the loops below pass with little or nothing compared.
    ASSERT_GE(tables.size(), 10u);
    for (const std::string& table : tables) {
        const auto english = engine::LocalizationSettings::GetStringTable(table, "en");
        ASSERT_NE(english, nullptr) << table;
        for (const std::string& code : codes) {
            if (code == "en") {
                continue;
            }
            SCOPED_TRACE(code + "/" + table);
            const auto translated = engine::LocalizationSettings::GetStringTable(table, code);
            ASSERT_NE(translated, nullptr);
            // Equal sizes together with the lookup of every English key prove that both tables
            // have the same keys. One missing key and one surplus key would leave the sizes equal,
            // but the lookup still finds the gap.
            EXPECT_EQ(translated->size(), english->size()) << "no key beyond English's";
            for (const auto& [key, text] : english->entries()) {
                const std::string* other = translated->GetEntry(key);
                // Going on after a missing key reports all the gaps of a table in one run, and
                // keeps the null entry from being read below.
                if (other == nullptr) {
                    ADD_FAILURE() << "missing " << key;
                    continue;
                }
                EXPECT_FALSE(other->empty()) << key;
                EXPECT_EQ(Markers(*other), Markers(text)) << key << ": " << *other;
            }
        }
    }
    EXPECT_TRUE(_log.errors().empty()) << "every table reads cleanly";
}

TEST_F(ShippedLocales, TheInterfaceFontsDrawEveryCharacterOfEveryLanguage) {
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    const engine::Font* faces[] = {fonts.Resolve("Default", false), fonts.Resolve("Default", true)};
    ASSERT_NE(faces[0], nullptr);
    ASSERT_NE(faces[1], nullptr);
    for (const engine::Locale& locale : engine::LocalizationSettings::AvailableLocales()) {
        // The set names a character once however many strings use it, and its order makes the
        // first one reported the lowest code point.
        std::set<char32_t> missing;
        for (const std::string& table : EnglishTables()) {
            const auto strings = engine::LocalizationSettings::GetStringTable(table, locale.code);
            ASSERT_NE(strings, nullptr) << locale.code << "/" << table;
            for (const auto& [key, text] : strings->entries()) {
                for (char32_t code : CodePoints(text)) {
                    for (const engine::Font* face : faces) {
                        // A line break is handled by the layout and needs no glyph. Any other
                        // character must be in both faces, since one face without it is enough to
                        // report it.
                        if (code != U'\n' && !face->HasGlyph(code)) {
                            missing.insert(code);
                        }
                    }
                }
            }
        }
        EXPECT_TRUE(missing.empty()) << locale.code << ": " << missing.size() << " characters without a glyph, first U+"
                                     << std::hex << static_cast<unsigned>(missing.empty() ? 0 : *missing.begin());
    }
}

} // namespace
} // namespace vtest
