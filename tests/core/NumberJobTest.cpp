/*
 * Runs runNumberJob with options from two small helpers and checks the text it returns together
 * with what a ScriptedHost recorded. Exact output is tested through runSeeded, whose seeded
 * RandomSource makes a run repeatable; shape and distribution are tested with SecureRandom, by
 * properties that hold whichever numbers come out. splitLines cuts the result into one string per
 * number, and the host answers questions, can stop the run and keeps the boxes and positions.
 */
#include "core/engine/NumberJob.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/ScriptedHost.h"

namespace {

NumberJobOptions lengthMode(std::int32_t digits, std::int32_t count) {
    NumberJobOptions o;
    o.rangeMode = false;
    o.numberDigits = digits;
    o.numberCount = count;
    return o;
}

NumberJobOptions rangeMode(std::int32_t low, std::int32_t high, std::int32_t count) {
    NumberJobOptions o;
    o.lowerLimit = low;
    o.upperLimit = high;
    o.numberCount = count;
    return o;
}

std::vector<std::string> runSeeded(const NumberJobOptions& o, std::int32_t seed, ScriptedHost& host) {
    RandomSource source;
    source.seed(seed);
    return splitLines(runNumberJob(o, source, host));
}

}  // namespace

TEST(NumberJob, FixedSeedsGiveTheAlgorithmsExactNumbers) {
    NumberJobOptions exclusive = lengthMode(8, 3);
    exclusive.excludeDuplicateDigits = true;
    struct Case {
        const char* label;
        NumberJobOptions options;
        std::int32_t seed;
        std::vector<std::string> expected;
    };
    // In 94696147 the digits 9, 4 and 6 come back, as just neighbours must differ. The 10 in the
    // range row shows that the upper limit itself can be drawn.
    for (const Case& c :
         {Case{"length", lengthMode(6, 3), 7, {"956971", "463245", "961382"}},
          Case{"length, no equal neighbours", exclusive, 7, {"94696147", "32469514", "82560276"}},
          Case{"range", rangeMode(5, 10, 4), 3, {"7", "8", "10", "6"}}}) {
        ScriptedHost host;
        EXPECT_EQ(runSeeded(c.options, c.seed, host), c.expected) << c.label;
    }
}

TEST(NumberJob, ModesKeepTheirShape) {
    SecureRandom secure;
    {
        ScriptedHost host;
        for (const std::string& n : splitLines(runNumberJob(rangeMode(0, 2147483646, 500), secure, host))) {
            ASSERT_FALSE(n.empty());
            EXPECT_TRUE(n == "0" || n[0] != '0') << n;
            EXPECT_LE(std::stoll(n), 2147483646);
        }
    }
    {
        ScriptedHost host;
        std::set<std::string> seen;
        for (const std::string& n : splitLines(runNumberJob(lengthMode(1, 500), secure, host)))
            seen.insert(n);
        // A single digit is a first digit, so 0 must be missing. That one of the nine stays away
        // in 500 even draws has a chance below 1e-20.
        EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    }
    for (bool exclusive : {false, true}) {
        NumberJobOptions o = lengthMode(6, 300);
        o.excludeDuplicateDigits = exclusive;
        ScriptedHost host;
        for (const std::string& n : splitLines(runNumberJob(o, secure, host))) {
            ASSERT_EQ(n.size(), 6u);
            EXPECT_NE(n[0], '0');
            EXPECT_EQ(n.find_first_not_of("0123456789"), std::string::npos);
            if (exclusive) {
                for (std::size_t i = 1; i < n.size(); ++i) EXPECT_NE(n[i], n[i - 1]) << n;
            }
        }
    }
}

TEST(NumberJob, DigitsMayReturnAfterAnotherDigitWhenNeighboursDiffer) {
    NumberJobOptions o = lengthMode(40, 50);
    o.excludeDuplicateDigits = true;
    ScriptedHost host;
    bool sawReturn = false;
    // Ten digits could not fill 40 places without a repeat. One pattern such as 4, 7, 4 anywhere
    // is enough, and i starts at 2 so that n[i - 2] exists.
    for (const std::string& n : runSeeded(o, 5, host))
        for (std::size_t i = 2; i < n.size(); ++i) sawReturn |= n[i] == n[i - 2];
    EXPECT_TRUE(sawReturn);
}

TEST(NumberJob, WrongRangeWarnsAndGivesNothing) {
    // Equal limits count as wrong too, so the lower one must lie strictly below the upper.
    for (auto [low, high] : {std::pair{7, 7}, std::pair{9, 3}}) {
        ScriptedHost host;
        EXPECT_TRUE(runSeeded(rangeMode(low, high, 4), 1, host).empty());
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "Wrong number range");
        EXPECT_EQ(host.boxes[0].caption, "Warning");
        EXPECT_EQ(host.boxes[0].icon, kNoticeIcon);
        // The position ends at the requested count although no number was made.
        EXPECT_EQ(host.positions.back(), 4);
    }
}

TEST(NumberJob, DuplicateQuestionOnceAndItsAnswers) {
    // 5 to 6 holds two values, so the third number cannot be new and the question must come: yes
    // adds a repeat, no leaves two numbers.
    NumberJobOptions o = rangeMode(5, 6, 3);
    o.excludeDuplicateNumbers = true;

    ScriptedHost yes;
    yes.answers = {true};
    const auto three = runSeeded(o, 1, yes);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NE(three[0], three[1]);
    EXPECT_TRUE(three[2] == three[0] || three[2] == three[1]);
    EXPECT_EQ(yes.questionCount(), 1);
    EXPECT_EQ(yes.boxes[0].text, kDuplicateNumbersQuestion);

    ScriptedHost no;
    EXPECT_EQ(runSeeded(o, 1, no).size(), 2u);

    // Nine values for 30 numbers mean at least 21 repeats, yet the question may not return for
    // each.
    NumberJobOptions many = lengthMode(1, 30);
    many.excludeDuplicateNumbers = true;
    ScriptedHost once;
    once.answers = {true};
    EXPECT_EQ(runSeeded(many, 2, once).size(), 30u);
    EXPECT_EQ(once.questionCount(), 1);
}

TEST(NumberJob, HugeSpansFromEditedSettingsStayWithinTheLimits) {
    ScriptedHost host;
    SecureRandom secure;
    // This span holds 2^32 values, one more than an unsigned 32-bit count can express.
    for (const std::string& n :
         splitLines(runNumberJob(rangeMode(-2147483647 - 1, 2147483647, 200), secure, host))) {
        const long long v = std::stoll(n);
        EXPECT_GE(v, -2147483648ll);
        EXPECT_LE(v, 2147483647ll);
    }
}

TEST(NumberJob, AStopKeepsTheNumbersSoFar) {
    ScriptedHost host;
    host.stopAtPosition = 3;
    EXPECT_EQ(runSeeded(lengthMode(4, 10), 1, host).size(), 3u);
}

TEST(NumberJob, SecureDigitsAreUniformAtTheFrontAndAfterEachDigit) {
    // The first digit is one of 1..9; each next digit one of the ten, or of the nine that differ
    // from the digit before it, all equally likely. 30 digits take a few draws one by one; 200
    // take several groups of four draws side by side, and the rest.
    for (const auto& [exclusive, digits] : {std::pair{false, 30}, {true, 30}, {false, 200}, {true, 200}}) {
        NumberJobOptions o = lengthMode(digits, 3000);
        o.excludeDuplicateDigits = exclusive;
        ScriptedHost host;
        SecureRandom secure;
        // pairs is indexed by previous digit times ten plus next digit, so 4 then 7 counts at 47.
        // before leaves out each number's last digit, which has no successor.
        std::vector<int> first(10, 0), pairs(100, 0), before(10, 0);
        for (const std::string& n : splitLines(runNumberJob(o, secure, host))) {
            ASSERT_EQ(n.size(), static_cast<std::size_t>(digits));
            ++first[n[0] - '0'];
            for (std::size_t i = 1; i < n.size(); ++i) {
                ++pairs[(n[i - 1] - '0') * 10 + (n[i] - '0')];
                ++before[n[i - 1] - '0'];
            }
        }
        EXPECT_EQ(first[0], 0);
        double chiSquare = 0;
        for (int d = 1; d <= 9; ++d)
            chiSquare += (first[d] - 3000.0 / 9) * (first[d] - 3000.0 / 9) / (3000.0 / 9);
        for (int p = 0; p <= 9; ++p) {
            for (int d = 0; d <= 9; ++d) {
                const int observed = pairs[p * 10 + d];
                // An equal pair may not occur at all. It is checked apart, because the expected
                // count below assumes a possible pair and would add itself to the sum.
                if (exclusive && d == p) {
                    EXPECT_EQ(observed, 0);
                    continue;
                }
                const double expected = before[p] / (exclusive ? 9.0 : 10.0);
                chiSquare += (observed - expected) * (observed - expected) / expected;
            }
        }
        // 8 + 90 (or 81) degrees of freedom: about 160 at p = 1e-6.
        EXPECT_LT(chiSquare, 165.0) << (exclusive ? "exclusive" : "plain");
    }
}
