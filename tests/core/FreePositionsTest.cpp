#include "engine/FreePositions.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(FreePositions, TakesTheKthRemainingPositionLikeErasingFromAnOrderedList) {
    std::mt19937 random(5);
    for (std::int32_t n : {1, 2, 3, 7, 8, 9, 64, 100, 1024, 1500}) {
        FreePositions positions;
        for (int round = 0; round < 3; ++round) {  // reset must restore every position
            positions.reset(n);
            std::vector<std::int32_t> list(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = i;
            while (!list.empty()) {
                ASSERT_EQ(positions.size(), static_cast<std::int32_t>(list.size()));
                const auto k = static_cast<std::int32_t>(random() % list.size());
                const std::int32_t expected = list[static_cast<std::size_t>(k)];
                list.erase(list.begin() + k);
                ASSERT_EQ(positions.takeAt(k), expected) << "n=" << n;
                ASSERT_FALSE(positions.isFree(expected));
            }
        }
    }
}
