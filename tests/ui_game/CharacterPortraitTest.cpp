// The character picture shared by every screen that shows a character: the
// portrait sprite when the sheets hold it, else a disc with the name's first letter.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/SpriteSheet.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "tests/ui/UiFixture.h"

namespace {

using virel::CharacterPortrait;

class CharacterPortraitTest : public vtest::UiTest {};

TEST(CharacterPortraitLetter, FirstLetterKeepsAMultiByteLetterWhole) {
    struct Case {
        std::string name, letter;
    };
    const Case cases[] = {
        {"Zor", "Z"},
        {"\xC3\x89lodie", "\xC3\x89"},                 // two bytes
        {"\xE6\x98\x8E\xE7\x90\x86", "\xE6\x98\x8E"},  // three bytes
        {"\xF0\x9F\x90\xBA wolf", "\xF0\x9F\x90\xBA"}, // four bytes
        {"\xC3\x89", "\xC3\x89"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterPortrait::FirstLetter(c.name), c.letter) << c.name;
    }
}

TEST_F(CharacterPortraitTest, AMissingOrUnknownSpriteShowsTheDiscWithTheWholeFirstLetter) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    const engine::Color disc(0.2f, 0.4f, 0.8f, 1.0f);
    CharacterPortrait* portrait = CharacterPortrait::Make("Avatar", canvas->transform(), 88.0f, disc);
    ASSERT_NE(portrait, nullptr);

    for (const std::string sprite : {std::string(), std::string("Portraits/NoSuchCharacter")}) {
        portrait->Show(sprite, "\xC3\x89lodie");
        EXPECT_FALSE(portrait->HasPicture()) << sprite;
        EXPECT_EQ(portrait->Image()->sprite(), engine::ui::SpriteSheet::Find("Interface/Circle")) << sprite;
        EXPECT_EQ(portrait->Image()->color().b, disc.b) << sprite;
        EXPECT_EQ(portrait->Initial()->text(), "\xC3\x89") << sprite;
    }

    portrait->Show("Portraits/James", "James");
    EXPECT_TRUE(portrait->HasPicture());
    EXPECT_EQ(portrait->Image()->sprite(), engine::ui::SpriteSheet::Find("Portraits/James"));
    EXPECT_EQ(portrait->Initial()->text(), "");
}

TEST_F(CharacterPortraitTest, FillOnAScreensOwnImageUsesTheSameRule) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    CharacterPortrait* portrait = CharacterPortrait::Make("Avatar", canvas->transform(), 52.0f, engine::Color::White());
    const engine::Color accent(0.9f, 0.5f, 0.1f, 1.0f);
    EXPECT_FALSE(CharacterPortrait::Fill(portrait->Image(), portrait->Initial(), "", "\xC3\x96rn", accent));
    EXPECT_EQ(portrait->Initial()->text(), "\xC3\x96");
    EXPECT_EQ(portrait->Image()->color().g, accent.g);
    EXPECT_TRUE(CharacterPortrait::Fill(portrait->Image(), portrait->Initial(), "Portraits/James", "James", accent));
    EXPECT_EQ(portrait->Initial()->text(), "");
}

} // namespace
