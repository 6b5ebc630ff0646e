// The bytes of a code point at each length boundary of UTF-8.
#include <string>

#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace {

TEST(Utf8, EncodesEachCodePointInTheShortestFormAtEveryLengthBoundary) {
    struct Case {
        char32_t code;
        std::string bytes;
    };
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},     {0x41, "A"},
        {0x7F, "\x7F"},                    {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},               {0x800, "\xE0\xA0\x80"},
        {0x0E01, "\xE0\xB8\x81"},          {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},     {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Utf8::Encode(c.code), c.bytes) << "U+" << std::hex << static_cast<unsigned>(c.code);
    }
    std::string appended = "x";
    engine::Utf8::Append(0x0627, appended);
    EXPECT_EQ(appended, "x\xD8\xA7") << "appending keeps what was there";
}

} // namespace
