/*
 * Checks FreePositions against a plain ordered list, the slow but obvious model: taking rank k
 * must return what erasing element k from the list would have given. The first test compares size,
 * result and free state after single takes, the second mixes single takes with series, and the
 * third reuses one object for different lengths. Ranks always count the positions still left, so
 * an earlier take changes what a later rank means.
 */
#include "core/engine/FreePositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(FreePositions, TakesTheKthRemainingPositionLikeErasingFromAnOrderedList) {
    // Sizes around the word size and the switch from the bitmap to the tree; every order of taking:
    // random, always the first and always the last (which empty whole words from either end).
    enum class Order { Random, First, Last };
    // A fixed seed makes the engine give the same ranks on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (std::int32_t n : {1, 2, 3, 7, 8, 9, 63, 64, 65, 100, 1023, 1024, 1025, 1500, 4096})
        for (Order order : {Order::Random, Order::First, Order::Last}) {
            FreePositions positions;
            for (int round = 0; round < 3; ++round) {  // reset must restore every position
                positions.reset(n);
                std::vector<std::int32_t> list(static_cast<std::size_t>(n));
                for (std::int32_t i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = i;
                for (std::int32_t i = 0; i < n; ++i) ASSERT_TRUE(positions.isFree(i)) << "n=" << n;
                while (!list.empty()) {
                    ASSERT_EQ(positions.size(), static_cast<std::int32_t>(list.size()));
                    const auto last = static_cast<std::int32_t>(list.size()) - 1;
                    const std::int32_t k = order == Order::First ? 0
                                           : order == Order::Last
                                               ? last
                                               : static_cast<std::int32_t>(random() % list.size());
                    // The value must be read before the erase, which moves all later elements
                    // down: in {0, 1, 2}, rank 1 is 1 before it and 2 after it.
                    const std::int32_t expected = list[static_cast<std::size_t>(k)];
                    list.erase(list.begin() + k);
                    ASSERT_EQ(positions.takeAt(k), expected) << "n=" << n << " k=" << k;
                    ASSERT_FALSE(positions.isFree(expected));
                }
            }
        }
}

TEST(FreePositions, TakingASeriesAtOnceMatchesErasingFromAnOrderedList) {
    std::mt19937 random(9);
    for (std::int32_t n : {5, 64, 700, 1024, 1025, 3000}) {
        std::vector<std::int32_t> list(static_cast<std::size_t>(n)), ranks, expected;
        for (std::int32_t i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = i;
        for (std::int32_t left = n; left > 0; --left) {
            // Each rank is drawn below the number of positions left at that moment, so the ranks
            // are valid only when taken in this order.
            ranks.push_back(static_cast<std::int32_t>(random() % left));
            expected.push_back(list[static_cast<std::size_t>(ranks.back())]);
            list.erase(list.begin() + ranks.back());
        }
        // A few takes one at a time first, as the mandatory characters do, then the rest in two series.
        FreePositions positions;
        positions.reset(n);
        std::vector<std::int32_t> taken(ranks.size());
        const std::int32_t first = std::min<std::int32_t>(3, n);
        for (std::int32_t i = 0; i < first; ++i)
            taken[static_cast<std::size_t>(i)] = positions.takeAt(ranks[i]);
        // Splits what follows the single takes: for n = 5, three are taken singly, middle is 4,
        // and each series takes one. The second series must carry on from the state the first one
        // left.
        const std::int32_t middle = first + (n - first) / 2;
        positions.takeEach(ranks.data() + first, middle - first, taken.data() + first);
        ASSERT_EQ(positions.size(), n - middle);
        positions.takeEach(ranks.data() + middle, n - middle, taken.data() + middle);
        EXPECT_EQ(taken, expected) << "n=" << n;
        EXPECT_EQ(positions.size(), 0);
    }
}

TEST(FreePositions, ResettingToAnotherLengthStartsAfresh) {
    FreePositions positions;
    // The lengths go down, to zero and up again on the same object, so leftovers of a longer run
    // would show in a shorter one.
    for (std::int32_t n : {1500, 12, 0, 1024, 3}) {
        positions.reset(n);
        ASSERT_EQ(positions.size(), n);
        for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(positions.takeAt(0), i) << "n=" << n;
    }
}
