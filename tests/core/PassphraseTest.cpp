/*
 * Checks the passphrase job, its strength figure and the word list reader. ScriptedIndexes feeds
 * runPassphraseJob a chosen list of draws, so that an exact passphrase can be expected;
 * enumeratedBits runs the job this way on every combination of draws and so gets the true entropy
 * to hold passphraseStrength against. SecureRandom takes its place where the distribution or the
 * handling of duplicates is tested. The last test gives parseWordList raw bytes and checks the
 * words, the refusals and their messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/engine/PassphraseJob.h"
#include "core/engine/PassphraseStrength.h"
#include "core/engine/WordList.h"
#include "tests/support/ScriptedHost.h"

namespace {

// Takes the words as they are, without the trimming and merging of repeats that parseWordList
// does, so a test can hold lists the reader would change.
std::shared_ptr<const WordList> listOf(std::vector<std::string> words) {
    auto list = std::make_shared<WordList>();
    list->words = std::move(words);
    return list;
}

PassphraseJobOptions optionsOf(std::vector<std::string> words, std::int32_t wordCount, std::string separator,
                               bool capitalize = false, bool addDigit = false) {
    PassphraseJobOptions options;
    options.words = listOf(std::move(words));
    options.rules.wordCount = wordCount;
    options.rules.separator = std::move(separator);
    options.rules.capitalize = capitalize;
    options.rules.addDigit = addDigit;
    return options;
}

// Answers scaled() from a list of indexes, each checked against its range.
class ScriptedIndexes final : public IndexSource {
  public:
    explicit ScriptedIndexes(std::vector<std::int64_t> indexes) : indexes_(std::move(indexes)) {}
    // The size of each range asked for, in call order; it shows both how many draws the job made
    // and what each was for.
    std::vector<std::int64_t> ranges;

    double next() override { return 0; }
    std::int32_t scaledModulo(std::int32_t n) override { return static_cast<std::int32_t>(scaled(n)); }
    std::int32_t scaledClamped(std::int32_t n) override { return static_cast<std::int32_t>(scaled(n)); }
    std::int64_t scaled(std::int64_t n) override {
        ranges.push_back(n);
        // Once the list runs out the index is 0, so surplus draws do not fail here; a test that
        // must notice them compares ranges.
        const std::int64_t index = at_ < indexes_.size() ? indexes_[at_++] : 0;
        EXPECT_LT(index, n);
        return index;
    }

  private:
    std::vector<std::int64_t> indexes_;
    std::size_t at_ = 0;
};

std::string onePassphrase(const PassphraseJobOptions& options, std::vector<std::int64_t> indexes) {
    ScriptedIndexes source(std::move(indexes));
    ScriptedHost host;
    PassphraseJobOptions one = options;
    one.count = 1;
    const std::vector<std::string> lines = splitLines(runPassphraseJob(one, source, host));
    // Any other number of lines gives a marker such as "<0 lines>", which no expected passphrase
    // equals.
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
}

// The entropy of the passphrase the job makes, by running it on every combination of draws (the
// words, then the digit's place and value) and counting the passphrases that come out.
double enumeratedBits(const PassphraseJobOptions& options) {
    const auto n = static_cast<std::int64_t>(options.words->words.size());
    const std::int32_t k = options.rules.wordCount;
    // One radix per draw, in the job's own order. Three words from a list of three, with a digit,
    // give 3 * 3 * 3 * 6 * 10 = 1620 runs of the job, so lists must stay small.
    std::vector<std::int64_t> radices(static_cast<std::size_t>(k), n);
    if (options.rules.addDigit) {
        radices.push_back(2 * k);
        radices.push_back(10);
    }
    double combinations = 1;
    for (std::int64_t r : radices) combinations *= static_cast<double>(r);
    std::map<std::string, double> seen;
    std::vector<std::int64_t> draws(radices.size(), 0);
    // Counts up like an odometer, lowest place first: with radices 3 and 3, {2, 0} becomes {0, 1}.
    // When each place has wrapped to 0, i reaches the end and the loop stops.
    for (;;) {
        seen[onePassphrase(options, draws)] += 1;
        std::size_t i = 0;
        while (i < draws.size() && ++draws[i] == radices[i]) draws[i++] = 0;
        if (i == draws.size()) break;
    }
    double bits = 0;
    // The combinations are equally likely, so a text that came out count times has the probability
    // count / combinations. Draws that merge into one text thus lower the entropy.
    for (const auto& [text, count] : seen) bits -= count / combinations * std::log2(count / combinations);
    return bits;
}

}  // namespace

TEST(Passphrase, BuiltInListIsTheEffLargeList) {
    const std::shared_ptr<const WordList> list = builtInWordList();
    ASSERT_EQ(list->words.size(), 7776u);
    EXPECT_EQ(list->words.front(), "abacus");
    EXPECT_EQ(list->words.back(), "zoom");
    // These words put the separator "-" inside a word, yet the closed form test below still
    // expects an exact figure for it.
    int holdingHyphen = 0;
    for (const std::string& word : list->words) holdingHyphen += word.find('-') != std::string::npos;
    EXPECT_EQ(holdingHyphen, 4);
}

TEST(Passphrase, DrawsMakeWordsSeparatorCapitalsAndDigit) {
    const std::vector<std::string> words = {"apple", "berry", "cherry", "\xE9t\xE9"};
    // With a digit, the fourth draw is its place: twice the word's index for the place before it,
    // plus 1 for the place after. Draw 3 is therefore after word 1, as in "berry4". The literal
    // with \xE9 is split before "apple" because its a is a hexadecimal digit and would join the
    // escape.
    struct Case {
        std::string separator;
        bool capitalize, addDigit;
        std::vector<std::int64_t> draws;
        std::string expected;
    } cases[] = {
        {"-", false, false, {0, 2, 1}, "apple-cherry-berry"},
        {"",
         false,
         false,
         {3, 3, 0},
         "\xE9t\xE9\xE9t\xE9"
         "apple"},
        {" ", true, false, {3, 1, 0}, "\xC9t\xE9 Berry Apple"},
        {".", false, true, {0, 1, 2, 0, 7}, "7apple.berry.cherry"},  // before the first word
        {".", false, true, {0, 1, 2, 3, 4}, "apple.berry4.cherry"},  // after the second
        {".", true, true, {0, 1, 2, 5, 0}, "Apple.Berry.Cherry0"},   // after the last
    };
    for (const Case& c : cases) {
        PassphraseJobOptions options = optionsOf(words, 3, c.separator, c.capitalize, c.addDigit);
        ScriptedIndexes source(c.draws);
        ScriptedHost host;
        EXPECT_EQ(runPassphraseJob(options, source, host), c.expected + "\r\n") << c.expected;
        // Three draws over the four words, then one over 2 * 3 places and one over ten values; a
        // change in their order fails here.
        std::vector<std::int64_t> ranges = {4, 4, 4};
        if (c.addDigit) ranges.insert(ranges.end(), {6, 10});
        EXPECT_EQ(source.ranges, ranges) << c.expected;
    }
}

TEST(Passphrase, ExcludingDuplicatesAsksOnceTheListRunsOut) {
    PassphraseJobOptions options = optionsOf({"one", "two"}, 1, "-");
    options.count = 4;
    options.excludeDuplicatePasswords = true;
    for (bool yes : {false, true}) {
        SecureRandom source;
        ScriptedHost host;
        host.answers = {yes};
        const std::vector<std::string> lines = splitLines(runPassphraseJob(options, source, host));
        EXPECT_EQ(host.questionCount(), 1);
        ASSERT_EQ(lines.size(), yes ? 4u : 2u);
        // Repeats may come only after the question, so the first two lines are the two words
        // whatever the answer.
        EXPECT_NE(lines[0], lines[1]);
    }
}

// The strength against the entropy counted over every draw: equal where it says exact, never
// above it where it says "at least".
TEST(PassphraseStrength, MatchesEnumerationOnSmallLists) {
    // A row is inexact where two draws can give one text. Run together, "ab", "a", "b" and "a",
    // "ba", "b" are both "abab"; with "-", "a-b", "a", "b" and "a", "b", "a-b" are both "a-b-a-b".
    // Merging by capitals stays exact, since the merged word has a known weight: "Polish" at 2/3
    // and "Cat" at 1/3 give about 0.918 bits a word.
    struct Case {
        const char* what;
        PassphraseJobOptions options;
        bool exact;
    } cases[] = {
        {"separated", optionsOf({"ab", "cd", "ef"}, 3, "-"), true},
        {"separated, digit", optionsOf({"ab", "cd", "ef"}, 3, "-", false, true), true},
        {"run together, no word a prefix of another", optionsOf({"ab", "ba", "cc"}, 3, ""), true},
        {"run together, digit", optionsOf({"ab", "ba", "cc"}, 3, "", false, true), true},
        {"run together, one word", optionsOf({"a", "ab", "b"}, 1, "", false, true), true},
        {"run together, prefixes", optionsOf({"a", "ab", "b", "ba"}, 3, ""), false},
        {"run together, prefixes, digit", optionsOf({"a", "aa", "b"}, 3, "", false, true), false},
        {"separator inside words", optionsOf({"a-b", "a", "b", "c"}, 3, "-"), false},
        {"separator inside words, no prefix", optionsOf({"x-y", "a", "b"}, 3, "-"), true},
        {"capitals merge words", optionsOf({"Polish", "polish", "cat"}, 3, " ", true), true},
        {"capitals merge words, digit", optionsOf({"Polish", "polish", "cat"}, 2, " ", true, true), true},
        {"words hold digits", optionsOf({"a1", "a", "1b", "b"}, 2, "-", false, true), false},
        {"separator is a digit", optionsOf({"a", "b", "c"}, 2, "1", false, true), false},
    };
    for (const Case& c : cases) {
        const RuleStrength strength = passphraseStrength(c.options);
        const double counted = enumeratedBits(c.options);
        EXPECT_EQ(strength.exact, c.exact) << c.what;
        if (c.exact)
            EXPECT_NEAR(strength.bits, counted, 1e-9) << c.what;
        else
            EXPECT_LE(strength.bits, counted + 1e-9) << c.what;
        // A bound of 0 would pass the comparison above for any list, so it is ruled out.
        EXPECT_GT(strength.bits, 0) << c.what;
    }
}

TEST(PassphraseStrength, ClosedFormOnTheEffList) {
    const double perWord = std::log2(7776.0);
    // The digit adds log2(10) for its value and log2(2 * words) for its place: 12 places for six
    // words, 8 for four.
    struct Case {
        std::int32_t words;
        std::string separator;
        bool capitalize, addDigit;
        double expected;
    } cases[] = {
        {6, "-", false, false, 6 * perWord},
        {6, " ", true, false, 6 * perWord},
        {1, "-", false, false, perWord},
        {64, "-", false, false, 64 * perWord},
        {6, "-", false, true, 6 * perWord + std::log2(10.0) + std::log2(12.0)},
        {4, ".", true, true, 4 * perWord + std::log2(10.0) + std::log2(8.0)},
    };
    for (const Case& c : cases) {
        // No word list is set; the expected figures for 7776 words rest on the built-in list being
        // used then.
        PassphraseJobOptions options;
        options.rules = {c.words, c.separator, c.capitalize, c.addDigit};
        const RuleStrength strength = passphraseStrength(options);
        EXPECT_TRUE(strength.exact) << c.words << c.separator;
        EXPECT_NEAR(strength.bits, c.expected, 1e-9) << c.words << c.separator;
    }
    // No EFF word starts another, so run together they still read one way only. A digit as the
    // separator hides where the added digit is: the words alone are a lower bound.
    PassphraseJobOptions together;
    // The word count is left alone, so the figure below also relies on the default of 6.
    together.rules.separator = "";
    EXPECT_TRUE(passphraseStrength(together).exact);
    EXPECT_NEAR(passphraseStrength(together).bits, 6 * perWord, 1e-9);
    PassphraseJobOptions byDigit;
    byDigit.rules = {6, "1", false, true};
    const RuleStrength bound = passphraseStrength(byDigit);
    EXPECT_FALSE(bound.exact);
    EXPECT_NEAR(bound.bits, 6 * perWord, 1e-9);
    EXPECT_EQ(strengthFigure(bound.bits, bound.exact).rfind("at least ", 0), 0u);
}

TEST(PassphraseStrength, RunWithoutDuplicatesGivesEachItsShare) {
    // Nine passphrases exist. Five different ones can come out in 9 * 8 * 7 * 6 * 5 = 15120
    // orders, about 2.78 bits each, against 3.17 for one drawn alone.
    PassphraseJobOptions options = optionsOf({"one", "two", "six"}, 2, "-");
    options.count = 5;
    options.excludeDuplicatePasswords = true;
    const RuleStrength strength = passphraseStrength(options);
    EXPECT_TRUE(strength.perPasswordOfRun);
    EXPECT_LT(strength.runBitsPerPassword, strength.bits);
    EXPECT_NEAR(strength.bits, 2 * std::log2(3.0), 1e-9);
}

// Chi-square over many passphrases at a 1e-6 false alarm rate: every word equally often at every
// position, the digit's place and its value alike.
TEST(PassphraseStatistics, EveryWordPlaceAndDigitIsDrawnAlike) {
    // Each word has three letters and no hyphen or digit. The parsing below depends on it: a token
    // of four characters is the one with the digit.
    const std::vector<std::string> words = {"ant", "bee", "cat", "dog"};
    PassphraseJobOptions options = optionsOf(words, 3, "-", false, true);
    options.count = 60000;
    SecureRandom source;
    ScriptedHost host;
    const std::vector<std::string> lines = splitLines(runPassphraseJob(options, source, host));
    ASSERT_EQ(lines.size(), 60000u);
    std::vector<std::vector<double>> wordCounts(3, std::vector<double>(4, 0));
    std::vector<double> placeCounts(6, 0), digitCounts(10, 0);
    for (const std::string& line : lines) {
        std::size_t start = 0;
        for (int position = 0; position < 3; ++position) {
            const std::size_t end = std::min(line.find('-', start), line.size());
            std::string token = line.substr(start, end - start);
            start = end + 1;
            if (token.size() == 4) {
                const bool before = token[0] >= '0' && token[0] <= '9';
                digitCounts[static_cast<std::size_t>((before ? token[0] : token[3]) - '0')] += 1;
                // Numbers the places as the job's draw does: "bee4" in the middle counts at 2 * 1
                // + 1 = 3.
                placeCounts[static_cast<std::size_t>(2 * position + (before ? 0 : 1))] += 1;
                token = before ? token.substr(1) : token.substr(0, 3);
            }
            const auto found = std::find(words.begin(), words.end(), token);
            ASSERT_NE(found, words.end()) << line;
            wordCounts[static_cast<std::size_t>(position)][static_cast<std::size_t>(found - words.begin())] +=
                1;
        }
    }
    const auto chiSquare = [](const std::vector<double>& counts) {
        double total = 0;
        for (double c : counts) total += c;
        // Even shares of 60000 are 15000 for a word at one position, 10000 for a place and 6000
        // for a digit.
        const double expected = total / static_cast<double>(counts.size());
        double sum = 0;
        for (double c : counts) sum += (c - expected) * (c - expected) / expected;
        return sum;
    };
    for (const std::vector<double>& atPosition : wordCounts) EXPECT_LT(chiSquare(atPosition), 30.66);  // 3 df
    EXPECT_LT(chiSquare(placeCounts), 35.89);                                                          // 5 df
    EXPECT_LT(chiSquare(digitCounts), 44.81);                                                          // 9 df
}

TEST(WordListFile, ReadsWordsAndRefusesWhatItCannotHold) {
    // UTF-8 is recognised without a mark too: E6 97 A5 is refused as one character, though each
    // byte alone would be valid in the code page. E9 before a line feed is not valid UTF-8 and is
    // kept as a code page byte.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> words;  // empty: refused
        std::string problem;
    } cases[] = {
        {"plain", "one\ntwo\r\nthree\n", {"one", "two", "three"}, ""},
        {"blank lines, repeats, white space", "\n  one \t\n\ntwo\none\n   \n", {"one", "two"}, ""},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\n\xE2\x82\xAC"
         "uro\n",
         {"caf\xE9", "\x80uro"},
         ""},
        {"the ANSI code page", "caf\xE9\nna\xEFve\n", {"caf\xE9", "na\xEFve"}, ""},
        {"inner spaces kept", "ice cream\ntea\n", {"ice cream", "tea"}, ""},
        {"control character", "one\ntwo\nth\x01ree\n", {}, "Line 3 holds a control character."},
        {"character beyond the code page",
         "one\n\xE6\x97\xA5\n",
         {},
         "Line 2 holds a character the ANSI code page cannot hold."},
        {"byte the code page leaves undefined",
         "one\ntwo\n\x81x\n",
         {},
         "Line 3 holds a character the ANSI code page cannot hold."},
        {"one distinct word", "one\none\n\n", {}, "The word list holds fewer than 2 distinct words."},
        {"empty", "", {}, "The word list holds fewer than 2 distinct words."},
    };
    for (const Case& c : cases) {
        WordList list;
        // Filled beforehand to show that a refused read leaves the list untouched and a good one
        // replaces it.
        list.words = {"kept"};
        std::string problem;
        const bool read = parseWordList(c.bytes, list, problem);
        EXPECT_EQ(read, !c.words.empty()) << c.what;
        if (read) {
            EXPECT_EQ(list.words, c.words) << c.what;
        } else {
            EXPECT_EQ(problem, c.problem) << c.what;
            EXPECT_EQ(list.words, std::vector<std::string>{"kept"}) << c.what;
        }
    }
}
