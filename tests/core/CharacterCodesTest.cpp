/*
 * Checks the handling of character sets kept as lists of integer codes: sorting them, splitting
 * them into runs, showing the runs as text, reading typed text, adding entered codes and removing
 * runs. A run is a pair of positions in the list, not a pair of codes, so it has meaning only
 * together with the list it was computed from. Codes therefore go through normalizeCodes before
 * codeRuns, and runs must be computed again after the list changes.
 */
#include "core/engine/CharacterCodes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Copies plain chars, which can be negative above 127 where char is signed, so use it for ASCII
// text only.
std::vector<std::int32_t> codesOf(std::string_view characters) {
    return {characters.begin(), characters.end()};
}

// Both ends are included: span(97, 122) has 26 codes. last must not be below first - 1, or the
// size turns into a huge unsigned number.
std::vector<std::int32_t> span(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> codes(static_cast<std::size_t>(last - first + 1));
    std::iota(codes.begin(), codes.end(), first);
    return codes;
}

// What the set editor's list shows for the codes: one text per run.
std::vector<std::string> rows(const std::vector<std::int32_t>& codes, CodeForm form) {
    std::vector<std::string> texts;
    for (const CodeRun& run : codeRuns(codes)) texts.push_back(formatRun(codes, run, form));
    return texts;
}

std::vector<std::int32_t> withoutLineBreaks(std::vector<std::int32_t> codes) {
    std::erase_if(codes, [](std::int32_t code) { return code == 10 || code == 13; });
    return codes;
}

}  // namespace

TEST(CharacterCodes, RunsAreMaximalStretchesOfConsecutiveCodes) {
    struct Case {
        std::vector<std::int32_t> codes;
        std::vector<CodeRun> runs;
    };
    // In {48, 49, 50, 65} the first three codes are consecutive and fill positions 0 to 2, while
    // 65 stands alone at position 3, giving {0, 2} and {3, 3}. Both positions are inclusive, so a
    // single code has the same one twice.
    const Case cases[] = {
        {{}, {}},
        {{65}, {{0, 0}}},
        {span(97, 122), {{0, 25}}},
        {{48, 49, 50, 65}, {{0, 2}, {3, 3}}},
        {{1, 3, 5}, {{0, 0}, {1, 1}, {2, 2}}},
        {{1, 2, 4, 5, 255}, {{0, 1}, {2, 3}, {4, 4}}},
        {span(1, 255), {{0, 254}}},
    };
    for (const Case& c : cases) EXPECT_EQ(codeRuns(c.codes), c.runs) << ::testing::PrintToString(c.codes);
}

TEST(CharacterCodes, NormalizingSortsAndDropsRepeats) {
    struct Case {
        std::vector<std::int32_t> codes;
        std::vector<std::int32_t> normalized;
    };
    std::vector<std::int32_t> fullTwice = span(1, 255);
    const auto again = span(1, 255);
    // Appending the codes in reverse gives 510 entries, rising then falling, so every code has a
    // duplicate and most duplicates lie far apart.
    fullTwice.insert(fullTwice.end(), again.rbegin(), again.rend());
    const Case cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{3, 1, 2}, {1, 2, 3}},
        {{7, 7, 7}, {7}},
        {{255, 1, 255, 1, 128}, {1, 128, 255}},
        {codesOf("abcdec"), codesOf("abcde")},  // a..e then c: one run
        {fullTwice, span(1, 255)},
    };
    for (const Case& c : cases) {
        // normalizeCodes changes the list in place, so it works on a copy and the untouched case
        // can still be printed on failure.
        std::vector<std::int32_t> codes = c.codes;
        normalizeCodes(codes);
        EXPECT_EQ(codes, c.normalized) << ::testing::PrintToString(c.codes);
    }
}

TEST(CharacterCodes, RunsShownInBothForms) {
    struct Case {
        std::vector<std::int32_t> codes;
        std::vector<std::string> symbolic;
        std::vector<std::string> ascii;
    };
    std::vector<std::int32_t> digitsAndA = span(48, 57);
    digitsAndA.push_back(65);
    // A run of one code is shown without a dash. In "- - /" the first dash is character 45 itself,
    // the second is the separator and the slash is 47.
    const Case cases[] = {
        {codesOf("abcdec"), {"a - e"}, {"97 - 101"}},
        {digitsAndA, {"0 - 9", "A"}, {"48 - 57", "65"}},
        {span(97, 122), {"a - z"}, {"97 - 122"}},
        {{33}, {"!"}, {"33"}},
        {{32}, {" "}, {"32"}},  // a space is a blank cell
        {{45, 46, 47}, {"- - /"}, {"45 - 47"}},
        {{1, 255}, {"\x01", "\xFF"}, {"1", "255"}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> codes = c.codes;
        // Sorting has to come first: in "abcdec" the last c would otherwise follow the e and break
        // the single run a - e.
        normalizeCodes(codes);
        EXPECT_EQ(rows(codes, CodeForm::symbolic), c.symbolic) << ::testing::PrintToString(c.codes);
        EXPECT_EQ(rows(codes, CodeForm::ascii), c.ascii) << ::testing::PrintToString(c.codes);
    }
}

TEST(CharacterCodes, TypedTextChecks) {
    struct Case {
        const char* text;
        bool singleCharacter;
        bool asciiCode;
        int code;
        std::int32_t decimal;
    };
    // Empty text passes the single character check although it has no code, and a space fails it
    // although its code is 32. An ASCII code is made of digits alone with a value from 1 to 255,
    // so "007" passes while "000", "256" and "+12" do not. The decimal value is more lenient: it
    // skips a leading space, accepts a sign, stops at the first other character, as in "1a", and
    // clamps to the 32-bit limits.
    const Case cases[] = {
        {"", true, false, -1, 0},
        {"a", true, false, 97, 0},
        {" ", false, false, 32, 0},
        {"ab", false, false, -1, 0},
        {"\xFF", true, false, 255, 0},
        {"0", true, false, 48, 0},
        {"7", true, true, 55, 7},
        {"32", false, true, -1, 32},
        {"255", false, true, -1, 255},
        {"007", false, true, -1, 7},
        {"256", false, false, -1, 256},
        {"1000", false, false, -1, 1000},
        {"000", false, false, -1, 0},
        {"1a", false, false, -1, 1},
        {" 65", false, false, -1, 65},
        {"-5", false, false, -1, -5},
        {"+12", false, false, -1, 12},
        {"99999999999", false, false, -1, 2147483647},
        {"-99999999999", false, false, -1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSingleCharacter(c.text), c.singleCharacter) << '"' << c.text << '"';
        EXPECT_EQ(isAsciiCode(c.text), c.asciiCode) << '"' << c.text << '"';
        EXPECT_EQ(characterCode(c.text), c.code) << '"' << c.text << '"';
        EXPECT_EQ(decimalValue(c.text), c.decimal) << '"' << c.text << '"';
    }
}

TEST(CharacterCodes, EnteredCodesAreAppended) {
    struct Case {
        std::int32_t first;
        std::int32_t last;
        bool range;
        std::vector<std::int32_t> appended;
    };
    // Without the range flag the last code is ignored, as in {97, 0}. A range includes both ends,
    // and one that runs backwards, 50 to 40, adds only its first code. Codes 10 and 13 are dropped
    // even when entered alone.
    const Case cases[] = {
        {97, 0, false, {97}},
        {97, 101, true, {97, 98, 99, 100, 101}},
        {107, 107, true, {107}},
        {1, 255, true, withoutLineBreaks(span(1, 255))},
        {50, 40, true, {50}},  // never reaches the set: the character editor refuses it
        // A range across the line breaks holds the characters around them, never the breaks.
        {8, 14, true, {8, 9, 11, 12, 14}},
        {10, 0, false, {}},
    };
    for (const Case& c : cases) {
        // Starting with a 7 shows that codes already in the list stay and that new ones go behind
        // them.
        std::vector<std::int32_t> codes{7};
        appendEntered(codes, c.first, c.last, c.range);
        std::vector<std::int32_t> expected{7};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(codes, expected) << c.first << ".." << c.last;
    }
}

TEST(CharacterCodes, RemovingRunsOfSelectedRows) {
    std::vector<std::int32_t> digitsAndA = span(48, 57);
    digitsAndA.push_back(65);
    struct Case {
        const char* label;
        std::vector<std::int32_t> codes;
        std::vector<std::int32_t> rows;
        std::vector<std::int32_t> left;
    };
    // Rows are numbers of runs, counted from 0. {1, 2, 5, 7, 8, 20} has the runs 1-2, 5, 7-8 and
    // 20, so removing rows 0 and 2 leaves 5 and 20. A row number with no run, such as 9, is
    // ignored.
    const Case cases[] = {
        {"the first row of 0-9 and A", digitsAndA, {0}, {65}},
        {"the last row", digitsAndA, {1}, span(48, 57)},
        {"every row", {1, 2, 5, 9, 10}, {0, 1, 2}, {}},
        {"rows 1 and 3 of four", {1, 2, 5, 7, 8, 20}, {0, 2}, {5, 20}},
        {"no row", {1, 2, 5}, {}, {1, 2, 5}},
        {"a row past the end", {1, 2, 5}, {1, 9}, {1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> codes = c.codes;
        // The runs are computed from the full list before removal begins, so their positions refer
        // to the list as it was, not as it shrinks.
        removeRuns(codes, codeRuns(codes), c.rows);
        EXPECT_EQ(codes, c.left) << c.label;
    }
}
