#include "core/engine/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST(RandomSource, ReproducesThePublishedSequenceAfterSeedOne) {
    RandomSource source;
    source.seed(1);
    const std::int32_t states[] = {1297131554, 17103983, 1426780792, 2111429773, 1142766270};
    const double values[] = {0.6040239492431283, 0.007964662741869688, 0.6643965803086758, 0.9832111061550677,
                             0.5321420123800635};
    // state() is read after next(), so it is the state that gave the value. The first step from
    // seed 1 is 843314861 * 1 + 453816693 = 1297131554, and dividing by 2^31 gives 0.6040...
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(source.next(), values[i]) << "draw " << i;
        EXPECT_EQ(source.state(), states[i]) << "draw " << i;
    }
}

TEST(RandomSource, UnseededAndNonPositiveSeedsBehaveAsSeedOne) {
    RandomSource reference;
    reference.seed(1);
    const double expected = reference.next();

    RandomSource unseeded;
    // Before the first draw the state reads -1, a mark that no seed was given; the draw itself
    // then starts as from seed 1.
    EXPECT_EQ(unseeded.state(), -1);
    EXPECT_DOUBLE_EQ(unseeded.next(), expected);

    // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648
    // does not fit in an int before the minus sign applies.
    for (std::int32_t seed : {0, -5, -2147483647 - 1}) {
        RandomSource source;
        source.seed(seed);
        EXPECT_DOUBLE_EQ(source.next(), expected) << "seed " << seed;
    }
}

TEST(RandomSource, TickCountsWrapModulo2To31) {
    RandomSource fromTicks, fromFive;
    // 2^31 + 5 keeps only its low 31 bits, which leaves 5. A plain conversion to a signed 32-bit
    // value would be negative and so fall under the rule for non-positive seeds.
    fromTicks.seedFromTicks(2147483648u + 5u);
    fromFive.seed(5);
    EXPECT_EQ(fromTicks.state(), 5);
    EXPECT_DOUBLE_EQ(fromTicks.next(), fromFive.next());
}

TEST(RandomSource, IndexRulesFollowTheirDefinitions) {
    RandomSource source;
    source.seed(1);
    EXPECT_EQ(source.scaledModulo(26), 6);  // trunc(0.6040... * 32767) = 19792, 19792 mod 26

    RandomSource a, b;
    a.seed(77);
    b.seed(77);
    // b supplies the raw fraction for the draw that a turns into an index, so the two stay in step
    // only while each rule takes exactly one draw. Since 300 is a multiple of 3, each rule meets
    // its own ranges: modulo 1, 4, ..., 298, clamped 2, 5, ..., 299, and scaled 3, 6, ..., 300.
    for (int i = 0; i < 1000; ++i) {
        const double x = b.next();
        const std::int32_t n = 1 + i % 300;
        switch (i % 3) {
            case 0:
                EXPECT_EQ(a.scaledModulo(n), static_cast<std::int32_t>(x * 32767.0) % n);
                break;
            case 1:
                EXPECT_EQ(a.scaledClamped(n), std::min(static_cast<std::int32_t>(x * n), n - 1));
                break;
            case 2:
                EXPECT_EQ(a.scaled(n), static_cast<std::int64_t>(x * n));
                break;
        }
    }
}

TEST(RandomSource, MatchesTheWordLengthFormulationOfTheRecurrence) {
    // The generator as first written: 32-bit wrapping product, then folding back into 0..2^31-1.
    RandomSource source;
    source.seed(123456789);
    std::int32_t state = 123456789;
    for (int i = 0; i < 100000; ++i) {
        auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(843314861) *
                                           static_cast<std::uint32_t>(state));
        // 1693666955 is 2^31 - 453816693, the point from which adding the increment leaves the
        // signed range. Larger products are lowered by 2^31 first: 1693666956 becomes -453816692
        // and ends as 1. The limit itself wraps to -2^31 in the addition and is folded to 0 by the
        // step after it.
        if (y > 1693666955) y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) - 2147483648u);
        y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) + 453816693u);
        if (y < 0) y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) + 2147483648u);
        state = y;
        const double value = source.next();
        ASSERT_EQ(source.state(), state) << "draw " << i;
        // The largest state, 2^31 - 1, still divides to just under 1, which keeps an index scaled
        // from it inside its range.
        ASSERT_LT(value, 1.0);
    }
}

// Chi-square against uniform over n cells; fails only with probability about 1e-6 for a fair source.
double chiSquare(const std::vector<int>& counts, int draws) {
    // With 600 draws over 10 cells, 60 are expected in each; a cell holding 70 adds 100 / 60,
    // about 1.67, to the sum.
    const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
    double sum = 0;
    for (int c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

TEST(SecureRandom, IndexRulesStayInRangeAndAreUniform) {
    SecureRandom source;
    // Ranges on each path: one byte (9, 2, 256), two bytes (10, 26, 74, 129, 1000, 65536), four
    // bytes (65537, 10^9). Ranges above 4096 are counted in 64 cells of nearly equal size.
    struct Case {
        const char* rule;
        std::int64_t n;
        double limit;  // chi-square value at p = 1e-6 for cells - 1 degrees of freedom
    };
    for (const Case& c : {Case{"clamped", 10, 46.5}, Case{"clamped", 74, 146.0}, Case{"modulo", 26, 75.0},
                          Case{"clamped", 1000, 1227.0}, Case{"scaled", 129, 220.0}, Case{"clamped", 9, 44.0},
                          Case{"clamped", 2, 24.0}, Case{"scaled", 256, 378.0}, Case{"scaled", 65536, 132.0},
                          Case{"scaled", 65537, 132.0}, Case{"scaled", 1000000000, 132.0}}) {
        // Small ranges get one cell per value. At 60 draws per cell, a cell for each value of the
        // largest range would take far too many draws.
        const std::int64_t cells = c.n <= 4096 ? c.n : 64;
        std::vector<int> counts(static_cast<std::size_t>(cells), 0);
        const int draws = static_cast<int>(cells) * 60;
        for (int i = 0; i < draws; ++i) {
            const auto n32 = static_cast<std::int32_t>(c.n);
            // The names are compared as strings, not as pointers, and anything other than "modulo"
            // or "scaled" means the clamped rule. Every range in the table fits in 32 bits, so the
            // narrowed n loses nothing.
            std::int64_t k = std::string(c.rule) == "modulo"   ? source.scaledModulo(n32)
                             : std::string(c.rule) == "scaled" ? source.scaled(c.n)
                                                               : source.scaledClamped(n32);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, c.n);
            // For k below n the quotient stays below cells: with n = 65537, k = 65536 lands in
            // cell 63. The product is formed in 64 bits, since 10^9 * 64 would overflow 32. The
            // range assertions must come first, because a bad k would write outside counts.
            ++counts[static_cast<std::size_t>(k * cells / c.n)];
        }
        EXPECT_LT(chiSquare(counts, draws), c.limit) << c.rule << " n=" << c.n;
    }
}

// A series packs several indices into one draw, and takes four draws side by side (the first index
// of each, then the second...): each place in a draw must be uniform on its own, and neighbours,
// of one draw or of two, must not depend on each other.
TEST(SecureRandom, IndexSeriesAreUniformAtEveryPlaceAndBetweenNeighbours) {
    SecureRandom source;
    struct Case {
        std::uint32_t n;
        int places;    // indices per draw: n^places <= 2^56 < n^(places + 1)
        double limit;  // chi-square value at p = 1e-6 for n * places - 1 degrees of freedom
    };
    for (const Case& c : {Case{2, 56, 197.0}, Case{10, 16, 259.0}, Case{74, 9, 853.0}, Case{1000, 5, 5489.0},
                          Case{65536, 3, 0.0}}) {
        const std::size_t count = static_cast<std::size_t>(c.n) * static_cast<std::size_t>(c.places) * 60;
        std::vector<std::int32_t> series(c.n == 65536 ? 30000 : count);
        source.uniformSeries(c.n, series.data(), series.size());
        for (std::int32_t k : series) {
            ASSERT_GE(k, 0) << c.n;
            ASSERT_LT(k, static_cast<std::int32_t>(c.n)) << c.n;
        }
        if (c.limit == 0.0) continue;  // too many cells to count; the range is what is checked
        // The count is a whole number of groups of four draws.
        std::vector<int> counts(static_cast<std::size_t>(c.n) * static_cast<std::size_t>(c.places), 0);
        for (std::size_t i = 0; i < series.size(); ++i)
            ++counts[(i / 4 % static_cast<std::size_t>(c.places)) * c.n +
                     static_cast<std::size_t>(series[i])];
        EXPECT_LT(chiSquare(counts, static_cast<int>(series.size())), c.limit) << "n=" << c.n;
    }
    // Pairs of neighbours over 100 cells: next to each other (two draws) and four apart (one draw).
    for (std::size_t apart : {1u, 4u}) {
        std::vector<std::int32_t> digits(2 * 100 * 60 * apart);
        source.uniformSeries(10, digits.data(), digits.size());
        std::vector<int> pairs(100, 0);
        for (std::size_t i = 0; i + apart < digits.size(); i += 2 * apart)
            for (std::size_t j = i; j < i + apart; ++j)
                ++pairs[static_cast<std::size_t>(digits[j] * 10 + digits[j + apart])];
        EXPECT_LT(chiSquare(pairs, static_cast<int>(digits.size() / 2)), 181.0) << apart << " apart";
    }
}

TEST(SecureRandom, ModuloRuleKeepsItsRangeAndLargeRangesWork) {
    SecureRandom source;
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t k = source.scaledModulo(100000);
        ASSERT_GE(k, 0);
        // The modulo rule scales to 32767 before taking the remainder, so a larger n such as
        // 100000 never widens the result past 32766.
        ASSERT_LT(k, 32767);
        // The range 3 * 2^32 needs more than 32 bits, so a result cut to one 32-bit word could not
        // cover it.
        const std::int64_t big = source.scaled(4294967296ll * 3);
        ASSERT_GE(big, 0);
        ASSERT_LT(big, 4294967296ll * 3);
        const double x = source.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
    EXPECT_EQ(source.scaledClamped(1), 0);
}
