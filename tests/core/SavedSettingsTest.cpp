/*
 * Checks the settings that setDefaultSettings fills in: first the four built-in character sets, in
 * order and with their contents, then the single values the generator starts from.
 */
#include "core/SavedSettings.h"
#include "core/storage/SettingsFile.h"

#include <gtest/gtest.h>

TEST(SavedSettings, DefaultsHoldTheFourSetsInOrder) {
    SavedSettings settings;
    setDefaultSettings(settings);
    // The loop below indexes four sets, so any other size has to end the test here rather than let
    // it read past the list.
    ASSERT_EQ(settings.characterSets.size(), 4u);
    EXPECT_EQ(settings.builtInSetCount, 4);

    struct Expected {
        const char* name;
        std::int32_t minCount;
        std::string codes;
    };
    const Expected expected[] = {
        {"Upper Case Letters", 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Lower Case Letters", 3, "abcdefghijklmnopqrstuvwxyz"},
        {"Digits", 3, "0123456789"},
        {"Special symbols", 1, "!#$()*+,-.=_"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const CharacterSet& set = settings.characterSets[i];
        EXPECT_EQ(set.name, expected[i].name);
        EXPECT_EQ(set.minCount, expected[i].minCount);
        EXPECT_EQ(set.selected, 1);
        // Each code is narrowed to a char to form text, so the comparison covers the order of the
        // codes as well as which ones are present.
        EXPECT_EQ(std::string(set.codes.begin(), set.codes.end()), expected[i].codes);
    }
}

TEST(SavedSettings, GeneratorDefaults) {
    SavedSettings settings;
    setDefaultSettings(settings);
    EXPECT_EQ(settings.passwordLength, 12);
    EXPECT_EQ(settings.lowerLimit, 0);
    // The upper limit is one below 2147483647, the largest signed 32-bit value.
    EXPECT_EQ(settings.upperLimit, 2147483646);
    EXPECT_EQ(settings.numberDigits, 6);
    EXPECT_EQ(settings.excludeDuplicatePasswords, 0);
    EXPECT_EQ(settings.excludeDuplicateCharacters, 0);
    EXPECT_EQ(settings.generateHotKey, 0x00470003);
}
