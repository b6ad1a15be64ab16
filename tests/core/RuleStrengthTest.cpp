#include "core/engine/RuleStrength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/JobOptions.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/ScriptedHost.h"

namespace {

CharacterSet makeSet(std::int32_t minCount, std::string codes) {
    CharacterSet set;
    set.name = codes;
    set.minCount = minCount;
    set.selected = 1;
    for (unsigned char c : codes) set.codes.push_back(c);
    return set;
}

PasswordJobOptions rules(std::int32_t length, std::vector<CharacterSet> sets,
                         bool noEqualNeighbours = false) {
    PasswordJobOptions options;
    options.passwordLength = length;
    options.passwordCount = 1;
    options.excludeDuplicateCharacters = noEqualNeighbours;
    options.characterSets = std::move(sets);
    return options;
}

// Answers the job's draws so that, run after run, the job makes every sequence of draws it can
// make, each once; the chance of a sequence is the product of 1/n over its draws. The first
// `pinned` draws always answer 0 and weigh nothing: they shuffle the pool, and every later draw is
// uniform over the pool's entries, so the order they leave changes no password's chance.
class EveryDraw final : public IndexSource {
  public:
    explicit EveryDraw(std::size_t pinned) : pinned_(pinned) {}

    double next() override {
        ADD_FAILURE() << "the job reads a fraction";
        return 0;
    }
    std::int32_t scaledModulo(std::int32_t n) override { return take(std::min(n, 32767)); }
    std::int32_t scaledClamped(std::int32_t n) override { return take(n); }
    std::int64_t scaled(std::int64_t n) override { return take(static_cast<std::int32_t>(n)); }

    double chance() const {
        double chance = 1;
        for (const Choice& c : choices_) chance /= c.of;
        return chance;
    }
    // Moves on to the next sequence; false after the last.
    bool advance() {
        choices_.resize(at_);
        at_ = 0;
        drawn_ = 0;
        while (!choices_.empty() && choices_.back().value + 1 == choices_.back().of) choices_.pop_back();
        if (choices_.empty()) return false;
        ++choices_.back().value;
        return true;
    }

  private:
    struct Choice {
        std::int32_t value;
        std::int32_t of;
    };

    std::int32_t take(std::int32_t n) {
        if (drawn_++ < pinned_ || n <= 1) return 0;
        if (at_ == choices_.size()) choices_.push_back({0, n});
        EXPECT_EQ(choices_[at_].of, n) << "the same draws before gave another range";
        return choices_[at_++].value;
    }

    std::size_t pinned_;
    std::size_t drawn_ = 0;
    std::size_t at_ = 0;
    std::vector<Choice> choices_;
};

// The entropy of what the real job makes under `options`, by running it once for every sequence
// of draws.
double enumeratedBits(const PasswordJobOptions& options) {
    std::size_t poolSize = 0;
    for (const CharacterSet& set : options.characterSets)
        if (set.isSelected()) poolSize += set.codes.size();
    EveryDraw source(2 * poolSize);
    std::map<std::string, double> chances;
    double total = 0;
    do {
        ScriptedHost host;
        const std::string text = runPasswordJob(options, source, host);
        chances[text] += source.chance();
        total += source.chance();
    } while (source.advance());
    EXPECT_NEAR(total, 1.0, 1e-9);
    double bits = 0;
    for (const auto& [password, chance] : chances) bits -= chance * std::log2(chance);
    return bits;
}

struct EnumeratedCase {
    const char* name;
    PasswordJobOptions options;
    bool exact;
    double leastShare = 1;  // of the generator's entropy that a bound keeps at the least
};

// Small rules of every kind, from disjoint sets to shared characters, tiny sets and both rules at
// once: the figure equals the generator's entropy where it says it is exact, and never exceeds it.
TEST(RuleStrength, MatchesOrBoundsTheEnumeratedGenerator) {
    const EnumeratedCase cases[] = {
        {"one set", rules(4, {makeSet(0, "abc")}), true},
        {"shared characters, no minimum", rules(3, {makeSet(0, "ab"), makeSet(0, "bcd")}), true},
        {"one minimum", rules(4, {makeSet(0, "ab"), makeSet(1, "cde")}), true},
        {"two minimums", rules(4, {makeSet(1, "ab"), makeSet(2, "cde")}), true},
        {"minimums fill the password", rules(3, {makeSet(1, "ab"), makeSet(2, "cde")}), true},
        {"a minimum in a shared set", rules(4, {makeSet(1, "abc"), makeSet(0, "bcd")}), false, 0.95},
        {"two overlapping minimums", rules(4, {makeSet(1, "abc"), makeSet(1, "bcd")}), false, 0.9},
        {"no equal neighbours", rules(4, {makeSet(0, "abc")}, true), true},
        {"no equal neighbours, shared", rules(4, {makeSet(0, "ab"), makeSet(0, "bc")}, true), true},
        {"no equal neighbours, minimums", rules(4, {makeSet(1, "ab"), makeSet(2, "cde")}, true), false, 0.85},
        {"no equal neighbours, shared minimums", rules(4, {makeSet(2, "abc"), makeSet(1, "cd")}, true), false,
         0.7},
        {"no equal neighbours, a small and a larger minimum",
         rules(4, {makeSet(1, "ab"), makeSet(1, "cdefg")}, true), false, 0.9},
        {"no equal neighbours, two minimums of equal sets",
         rules(5, {makeSet(1, "abcd"), makeSet(1, "efgh")}, true), false, 0.95},
        {"no equal neighbours, two of one set", rules(4, {makeSet(2, "abcdef"), makeSet(0, "ghij")}, true),
         false, 0.95},
        {"no equal neighbours, a one-character set", rules(3, {makeSet(2, "a"), makeSet(0, "bc")}, true),
         false, 0.4},
    };
    for (const EnumeratedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double generated = enumeratedBits(c.options);
        const RuleStrength strength = ruleStrength(c.options);
        ASSERT_TRUE(strength.generates());
        EXPECT_EQ(strength.exact, c.exact);
        if (c.exact) {
            EXPECT_NEAR(strength.bits, generated, 1e-9);
        } else {
            EXPECT_LE(strength.bits, generated + 1e-9);
            // A bound that says nothing would pass the line above.
            EXPECT_GE(strength.bits, c.leastShare * generated);
        }
    }
}

TEST(RuleStrength, ClosedForms) {
    struct Case {
        std::int32_t setSize, length;
        bool noEqualNeighbours;
        double bits;
    };
    const Case cases[] = {
        {10, 1, false, std::log2(10.0)},
        {26, 12, false, 12 * std::log2(26.0)},
        {94, 1024, false, 1024 * std::log2(94.0)},
        {2, 64, false, 64},
        {10, 1, true, std::log2(10.0)},
        {26, 12, true, std::log2(26.0) + 11 * std::log2(25.0)},
        {94, 1024, true, std::log2(94.0) + 1023 * std::log2(93.0)},
        {2, 64, true, 1},
    };
    for (const Case& c : cases) {
        std::string codes;
        for (std::int32_t i = 0; i < c.setSize; ++i) codes += static_cast<char>('!' + i);
        const RuleStrength strength = ruleStrength(rules(c.length, {makeSet(0, codes)}, c.noEqualNeighbours));
        EXPECT_TRUE(strength.exact);
        EXPECT_NEAR(strength.bits, c.bits, 1e-9 * c.bits) << c.setSize << " characters, length " << c.length;
    }
}

// The four sets a new installation starts with, every one ticked, at the largest length: the
// minimums cost a little and the neighbour rule a little more; the figures stay ordered.
TEST(RuleStrength, DefaultSetsAtTheLargestLength) {
    SavedSettings settings;
    setDefaultSettings(settings);
    PasswordJobOptions options = passwordJobOptions(settings, 1);
    options.passwordLength = 1024;
    for (CharacterSet& set : options.characterSets) set.selected = 1;
    const double ceiling = 1024 * std::log2(74.0);
    const RuleStrength plain = ruleStrength(options);
    EXPECT_TRUE(plain.exact);
    EXPECT_LT(plain.bits, ceiling);
    EXPECT_GT(plain.bits, ceiling - 10);
    options.excludeDuplicateCharacters = true;
    const RuleStrength neighbours = ruleStrength(options);
    EXPECT_FALSE(neighbours.exact);
    EXPECT_LT(neighbours.bits, plain.bits);
    EXPECT_GT(neighbours.bits, std::log2(74.0) + 1023 * std::log2(72.0));
}

TEST(RuleStrength, RulesThatMakeNothing) {
    PasswordJobOptions tooShort = rules(2, {makeSet(2, "ab"), makeSet(1, "cd")});
    EXPECT_STREQ(ruleStrength(tooShort).warning, kPasswordTooShortWarning);
    CharacterSet unticked = makeSet(0, "ab");
    unticked.selected = 0;
    EXPECT_STREQ(ruleStrength(rules(8, {unticked})).warning, kNoSetSelectedWarning);
    EXPECT_STREQ(ruleStrength(rules(8, {makeSet(0, "")})).warning, kNoSetSelectedWarning);
    EXPECT_TRUE(ruleStrength(rules(2, {makeSet(2, "ab")})).generates());
}

// The entropy per password of a run that never repeats one, for a uniform choice among K
// passwords, answering Yes when a repeat cannot be avoided: each password is new with chance
// 1 - (D/K)^attempts, D the distinct ones so far, and is then uniform over the K - D others.
double uniformRunBitsPerPassword(double k, std::int32_t count) {
    const int attempts = kPasswordRebuildAttempts + 1;
    std::vector<double> distinct{1.0};  // chance of D distinct passwords so far
    double bits = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::vector<double> next(distinct.size() + 1, 0.0);
        for (std::size_t d = 0; d < distinct.size(); ++d) {
            const double repeat = std::pow(d / k, attempts);
            double step = (1 - repeat) * std::log2(k - d);
            if (repeat > 0) step += repeat * std::log2(static_cast<double>(d));
            if (repeat > 0 && repeat < 1)
                step -= repeat * std::log2(repeat) + (1 - repeat) * std::log2(1 - repeat);
            bits += distinct[d] * step;
            next[d + 1] += distinct[d] * (1 - repeat);
            next[d] += distinct[d] * repeat;
        }
        distinct = std::move(next);
    }
    return bits / count;
}

TEST(RuleStrength, RunWithoutDuplicatePasswords) {
    struct Case {
        std::int32_t length, count;
        bool noEqualNeighbours;
        double choices;  // every one equally likely
    };
    const Case cases[] = {{1, 5, false, 10},     {2, 50, false, 100}, {3, 400, false, 1000},
                          {4, 5000, false, 1e4}, {2, 45, true, 90},   {3, 700, true, 810}};
    for (const Case& c : cases) {
        PasswordJobOptions options = rules(c.length, {makeSet(0, "0123456789")}, c.noEqualNeighbours);
        options.passwordCount = c.count;
        options.excludeDuplicatePasswords = true;
        const RuleStrength strength = ruleStrength(options);
        ASSERT_TRUE(strength.perPasswordOfRun);
        const double truth = uniformRunBitsPerPassword(c.choices, c.count);
        EXPECT_LE(strength.runBitsPerPassword, truth + 1e-9) << c.length << " digits";
        EXPECT_GE(strength.runBitsPerPassword, truth - 0.05) << c.length << " digits";
    }
    // Among 10^12 passwords the largest run barely repeats the question.
    PasswordJobOptions large = rules(12, {makeSet(0, "0123456789")});
    large.passwordCount = 99999;
    large.excludeDuplicatePasswords = true;
    const RuleStrength strength = ruleStrength(large);
    EXPECT_LE(strength.runBitsPerPassword, strength.bits);
    EXPECT_GT(strength.runBitsPerPassword, strength.bits - 1e-3);
    // Without the option, or with one password, each password keeps the single figure.
    PasswordJobOptions options = rules(4, {makeSet(0, "0123456789")});
    options.passwordCount = 5000;
    EXPECT_FALSE(ruleStrength(options).perPasswordOfRun);
    options.excludeDuplicatePasswords = true;
    options.passwordCount = 1;
    EXPECT_FALSE(ruleStrength(options).perPasswordOfRun);
}

TEST(RuleStrength, WordsAtTheirEdges) {
    const std::pair<double, const char*> cases[] = {
        {0, "weak"},    {63.99, "weak"},    {64, "fair"},         {79.99, "fair"},
        {80, "strong"}, {127.99, "strong"}, {128, "very strong"}, {6000, "very strong"},
    };
    for (const auto& [bits, word] : cases) EXPECT_STREQ(strengthWord(bits), word) << bits;
}

TEST(RuleStrength, FigureText) {
    EXPECT_EQ(strengthFigure(131.7, true), "131 bits (very strong)");
    EXPECT_EQ(strengthFigure(70.2, false), "at least 70 bits (fair)");
    EXPECT_EQ(strengthFigure(63.999, true), "63 bits (weak)");
    EXPECT_EQ(strengthFigure(64 - 1e-12, true), "64 bits (fair)");
    EXPECT_EQ(strengthFigure(1, true), "1 bit (weak)");
}

}  // namespace
