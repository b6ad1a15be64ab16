// A hand-edited settings.dat: every value the generators read is brought into the model's ranges
// as it is read, so no job can be made to crash, allocate without bound or emit a NUL byte.
#include <gtest/gtest.h>

#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/RandomSource.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/ScriptedHost.h"

namespace {

// The settings as a file holding `edited` would give them back.
SavedSettings readBack(SavedSettings edited) {
    // Goes through both the writer and the parser, so callers see what a load would give them.
    // Parsing must still report Ok for out-of-range values: they are corrected, not refused.
    // EXPECT does not stop the test, so a failure here is followed by the caller's own checks on
    // whatever was read.
    SavedSettings read;
    EXPECT_EQ(parseSettings(serializeSettings(edited), read), SettingsParse::Ok);
    return read;
}

// A complete set of defaults lets a case alter one field and leave the rest alone.
SavedSettings defaults() {
    SavedSettings settings;
    setDefaultSettings(settings);
    return settings;
}

}  // namespace

TEST(SettingsRanges, WholeNumberFieldsAreClampedToThePagesRanges) {
    struct Case {
        const char* label;
        std::int32_t SavedSettings::*field;
        std::int32_t written;
        std::int32_t read;
    };
    for (const Case& c : {
             // The expected ranges are 1 to 1024 for length and digits, 0 to 2147483645 for the
             // lower limit, 1 to 2147483646 for the upper one and 0 to 4 for the built-in sets.
             // The lower limit's top lies one below the upper limit's, so even the largest lower
             // limit has a valid upper limit above it. The smallest int is written as -2147483647
             // - 1 because 2147483648 does not fit an int before the minus is applied.
             Case{"length 0", &SavedSettings::passwordLength, 0, 1},
             Case{"length negative", &SavedSettings::passwordLength, -5, 1},
             Case{"length huge", &SavedSettings::passwordLength, 100000000, 1024},
             Case{"length largest int", &SavedSettings::passwordLength, 2147483647, 1024},
             Case{"length at its bound", &SavedSettings::passwordLength, 1024, 1024},
             Case{"length inside", &SavedSettings::passwordLength, 7, 7},
             Case{"digits 0", &SavedSettings::numberDigits, 0, 1},
             Case{"digits negative", &SavedSettings::numberDigits, -1, 1},
             Case{"digits huge", &SavedSettings::numberDigits, 2000, 1024},
             Case{"lower negative", &SavedSettings::lowerLimit, -1, 0},
             Case{"lower smallest int", &SavedSettings::lowerLimit, -2147483647 - 1, 0},
             Case{"lower largest int", &SavedSettings::lowerLimit, 2147483647, 2147483645},
             Case{"lower inside", &SavedSettings::lowerLimit, 12, 12},
             Case{"upper 0", &SavedSettings::upperLimit, 0, 1},
             Case{"upper negative", &SavedSettings::upperLimit, -7, 1},
             Case{"upper largest int", &SavedSettings::upperLimit, 2147483647, 2147483646},
             Case{"built-in sets negative", &SavedSettings::builtInSetCount, -1, 0},
             Case{"built-in sets beyond the list", &SavedSettings::builtInSetCount, 99, 4},
         }) {
        SavedSettings edited = defaults();
        edited.*c.field = c.written;
        EXPECT_EQ(readBack(edited).*c.field, c.read) << c.label;
    }
}

// A minimum is clamped to 0..10, while a bad code is removed: 256 disappears and does not turn
// into 255. The codes that remain come back ascending and without repeats. A set left without
// codes keeps its place and its minimum, as {0, 300} with minimum 3 shows.
TEST(SettingsRanges, SetsKeepValidMinimumsAndCodes) {
    struct Case {
        const char* label;
        std::int32_t minCount;
        std::vector<std::int32_t> codes;
        std::int32_t readMinCount;
        std::vector<std::int32_t> readCodes;
    };
    for (const Case& c : {
             Case{"valid set unchanged", 2, {65, 66, 67}, 2, {65, 66, 67}},
             Case{"negative minimum", -4, {65}, 0, {65}},
             Case{"minimum above 10", 11, {65}, 10, {65}},
             Case{"codes outside 1..255 dropped", 1, {0, 256, -1, 2147483647, 66}, 1, {66}},
             Case{"line breaks dropped", 1, {9, 10, 11, 13, 14}, 1, {9, 11, 14}},
             Case{"repeats and order mended", 1, {70, 65, 70, 255, 1}, 1, {1, 65, 70, 255}},
             Case{"nothing valid leaves an empty set", 3, {0, 300}, 3, {}},
         }) {
        SavedSettings edited = defaults();
        // Editing set 1 needs at least two default sets and a read that keeps their order.
        edited.characterSets[1].minCount = c.minCount;
        edited.characterSets[1].codes = c.codes;
        const SavedSettings read = readBack(edited);
        const CharacterSet& set = read.characterSets[1];
        EXPECT_EQ(set.minCount, c.readMinCount) << c.label;
        EXPECT_EQ(set.codes, c.readCodes) << c.label;
    }
}

TEST(SettingsRanges, JobsOnHandEditedSettingsStayWithinTheirBounds) {
    // The settings that crashed or ran away before their values were brought into range.
    struct Case {
        const char* label;
        void (*edit)(SavedSettings&);
        std::size_t passwordLength;  // 0: the job warns and produces nothing
    };
    for (const Case& c : {
             // Taken as written, the minimums add up to 5 + -4 = 1 and seem to fit length 1. After
             // reading they are 5 and 0, so a password of one character would need five, and the
             // job must warn instead.
             Case{"minimums 5 and -4, length 1",
                  [](SavedSettings& s) {
                      s.characterSets.resize(2);
                      s.characterSets[0].minCount = 5;
                      s.characterSets[1].minCount = -4;
                      s.passwordLength = 1;
                  },
                  0},
             Case{"huge length", [](SavedSettings& s) { s.passwordLength = 2147483647; }, 1024},
             Case{"invalid codes only",
                  [](SavedSettings& s) {
                      s.characterSets.resize(1);
                      // A minimum of 0 rules out the minimums as the cause of the warning: it has
                      // to come from the set having no codes left.
                      s.characterSets[0].minCount = 0;
                      s.characterSets[0].codes = {0, 256, -1};
                  },
                  0},
             Case{"invalid codes beside a valid one",
                  [](SavedSettings& s) {
                      s.characterSets.resize(1);
                      s.characterSets[0].minCount = 1;
                      // Only 'x' survives. The length is not edited, so the expected 12 is the
                      // default, and it must be reached from this one code.
                      s.characterSets[0].codes = {0, 256, 'x', -1, 2147483647};
                  },
                  12},
         }) {
        // Each case runs with the flag off and on against the same expectations, so the flag may
        // neither shorten a password nor turn a result into a warning.
        for (const bool excludeCharacters : {false, true}) {
            SavedSettings edited = defaults();
            c.edit(edited);
            edited.excludeDuplicateCharacters = excludeCharacters ? 1 : 0;
            SavedSettings read = readBack(edited);
            RandomSource source;
            source.seed(7);
            ScriptedHost host;
            const std::string text = runPasswordJob(passwordJobOptions(read, 3), source, host);
            const auto lines = splitLines(text);
            // Three passwords were asked for. A job gives either all three lines and no box, or no
            // line and exactly one box.
            EXPECT_EQ(lines.size(), c.passwordLength ? 3u : 0u) << c.label;
            EXPECT_EQ(host.boxes.size(), c.passwordLength ? 0u : 1u) << c.label;
            for (const std::string& line : lines) {
                EXPECT_EQ(line.size(), c.passwordLength) << c.label;
                // A code of 256 cut down to one byte would be 0, and std::string carries such a
                // byte without complaint, so it is searched for explicitly.
                EXPECT_EQ(line.find('\0'), std::string::npos) << c.label;
            }
        }
    }
}

TEST(SettingsRanges, NumberJobsOnHandEditedLimitsStayWithinThem) {
    SavedSettings edited = defaults();
    edited.lowerLimit = -2147483647 - 1;
    edited.upperLimit = 2147483647;
    edited.numberDigits = 2147483647;
    SavedSettings read = readBack(edited);
    // Mode 1 draws between the two limits and mode 0 makes numbers of a set digit count, so one
    // edited file covers both.
    for (const int mode : {1, 0}) {
        RandomSource source;
        source.seed(3);
        ScriptedHost host;
        const auto lines = splitLines(runNumberJob(numberJobOptions(read, 20, mode == 1), source, host));
        ASSERT_EQ(lines.size(), 20u) << mode;
        for (const std::string& line : lines) {
            if (mode == 1) {
                // stoll throws on text that is not a number, which also fails the test.
                const long long value = std::stoll(line);
                EXPECT_GE(value, kLowerLimitRange.low);
                EXPECT_LE(value, kUpperLimitRange.high);
            } else {
                EXPECT_EQ(line.size(), static_cast<std::size_t>(kNumberDigitsRange.high));
            }
        }
    }
}
