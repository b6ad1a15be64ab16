/*
 * Drives quickGenerate with a recording prompt in place of real message boxes, so each test can
 * read both the boolean result and the boxes shown. Success means no box and a password of the
 * asked length followed by CR LF; refusal means one warning box and an untouched output string. A
 * last test calls shuffleCodes directly. Most results are random, so the tests check counts and
 * membership, not exact text.
 */
#include "core/engine/QuickGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/engine/RandomSource.h"
#include "tests/support/RecordingPrompt.h"

namespace {

// Codes are stored as integers, so each char goes through unsigned char first; where char is
// signed, a byte such as 0xE9 would otherwise compare as -23 and never match.
std::size_t countIn(const std::string& password, const CharacterSet& set) {
    return static_cast<std::size_t>(std::count_if(password.begin(), password.end(), [&](char c) {
        return std::find(set.codes.begin(), set.codes.end(), static_cast<unsigned char>(c)) !=
               set.codes.end();
    }));
}

std::vector<CharacterSet> selectedDefaults() {
    auto sets = defaultCharacterSets();
    for (auto& set : sets) set.selected = 1;
    return sets;
}

}  // namespace

TEST(QuickGenerator, DefaultSetsGiveTheLengthWithEveryMinimum) {
    const auto sets = selectedDefaults();
    std::set<int> allCodes;
    for (const auto& set : sets) allCodes.insert(set.codes.begin(), set.codes.end());
    SecureRandom secure;
    RandomSource seeded;
    seeded.seed(12345);
    // Both pointers are cast to the base type because a braced list needs one common element type.
    // Neither source is reset between runs, so the seeded one gives 200 successive passwords, not
    // the same one again.
    for (IndexSource* source : {static_cast<IndexSource*>(&secure), static_cast<IndexSource*>(&seeded)}) {
        for (int run = 0; run < 200; ++run) {
            RecordingPrompt prompt;
            std::string password;
            ASSERT_TRUE(quickGenerate(sets, 12, *source, prompt, password));
            EXPECT_TRUE(prompt.boxes.empty());
            // The size is asserted before substr(12), which throws on a string shorter than 12.
            // The 14 is 12 characters plus CR LF.
            ASSERT_EQ(password.size(), 14u);
            EXPECT_EQ(password.substr(12), "\r\n");
            const std::string body = password.substr(0, 12);
            for (const auto& set : sets)
                EXPECT_GE(countIn(body, set), static_cast<std::size_t>(set.minCount)) << body;
            for (char c : body) EXPECT_TRUE(allCodes.count(static_cast<unsigned char>(c))) << body;
        }
    }
}

TEST(QuickGenerator, RefusalsLeaveThePasswordAlone) {
    struct Case {
        const char* name;
        int length;
        bool anySelected;
        const char* message;
    };
    // The default minimums are 3 + 3 + 3 + 1 = 10, so length 9 is one too short, while length 12
    // in the second row leaves the missing selection as the sole reason to refuse.
    const Case cases[] = {
        {"sum of minimums 10 above length 9", 9, true, kQuickLengthTooShortMessage},
        {"nothing selected", 12, false, kQuickNoSetsMessage},
    };
    for (const Case& c : cases) {
        auto sets = defaultCharacterSets();
        for (auto& set : sets) set.selected = c.anySelected ? 1 : 0;
        SecureRandom source;
        RecordingPrompt prompt;
        std::string password = "before";
        EXPECT_FALSE(quickGenerate(sets, c.length, source, prompt, password)) << c.name;
        EXPECT_EQ(password, "before") << c.name;
        ASSERT_EQ(prompt.boxes.size(), 1u) << c.name;
        EXPECT_EQ(prompt.boxes[0].caption, "Warning");
        EXPECT_EQ(prompt.boxes[0].text, c.message);
        EXPECT_EQ(prompt.boxes[0].icon, kNoticeIcon);
    }
}

TEST(QuickGenerator, ASetWithoutMinimumFillsTheWholePassword) {
    auto sets = defaultCharacterSets();
    for (auto& set : sets) set.selected = 0;
    sets[2].selected = 1;  // digits
    // With no minimum, all 20 places must be filled from the free choice among selected sets, here
    // digits alone.
    sets[2].minCount = 0;
    SecureRandom source;
    RecordingPrompt prompt;
    std::string password;
    ASSERT_TRUE(quickGenerate(sets, 20, source, prompt, password));
    ASSERT_EQ(password.size(), 22u);
    EXPECT_EQ(countIn(password.substr(0, 20), sets[2]), 20u);
}

TEST(QuickGenerator, ShuffleKeepsEveryEntryOnce) {
    std::vector<std::int32_t> work{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SecureRandom source;
    auto result = shuffleCodes(work, source);
    // The shuffle uses up its input: the caller's vector is empty afterwards. Sorting the result
    // then shows that nothing was lost or doubled, whatever order came out.
    EXPECT_TRUE(work.empty());
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}
