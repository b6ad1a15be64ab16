/*
 * Checks the conversion between Windows-1252 and UTF-8 in both directions, what it refuses, and
 * lower case by code page byte.
 */
#include "core/text/Windows1252.h"

#include <gtest/gtest.h>

// Byte E9 is U+00E9 and takes two bytes in UTF-8, C3 A9, while 80 is U+20AC and takes three.
TEST(Windows1252, UtfEightOfTheCodePageAndBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xE9\xFF", "\xC3\xA9\xC3\xBF"},
        {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},  // euro sign, Y with diaeresis
        {"\x81", "\xC2\x81"},                  // undefined: the C1 control
        {"", ""},
    };
    for (const auto& [ansi, utf8] : cases) {
        EXPECT_EQ(windows1252AsUtf8(ansi), utf8);
        EXPECT_EQ(utf8AsWindows1252(utf8), ansi);
    }
}

// The first two are valid characters outside the code page; the others are a stray byte, a cut
// sequence, an overlong slash, a surrogate and a lone continuation byte.
TEST(Windows1252, TextTheCodePageCannotHoldOrThatIsNotUtfEightIsRefused) {
    const char* cases[] = {"\xE4\xB8\xAD", "\xF0\x9F\x94\x91", "\xFF", "\xC3",
                           "\xC0\xAF",     "\xED\xA0\x80",     "a\x80"};
    for (const char* text : cases) EXPECT_FALSE(utf8AsWindows1252(text)) << text;
}

TEST(Windows1252, LowerCaseOfTheCodePageLetters) {
    const std::pair<char, char> cases[] = {{'A', 'a'},       {'z', 'z'},       {'\xC9', '\xE9'},
                                           {'\xD7', '\xD7'}, {'\x8A', '\x9A'}, {'\x9F', '\xFF'},
                                           {'1', '1'}};
    for (const auto& [byte, lower] : cases) EXPECT_EQ(lowerCase1252(byte), lower) << int(byte);
}
