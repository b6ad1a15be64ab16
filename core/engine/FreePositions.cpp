#include "engine/FreePositions.h"

#include <algorithm>

void FreePositions::reset(std::int32_t n) {
    if (n != length_) {
        length_ = n;
        span_ = 1;
        while (span_ < n) span_ <<= 1;
        // Node i counts the free positions in (i - lowbit(i), i], 1-based; positions past n are never free.
        allFree_.assign(static_cast<std::size_t>(span_) + 1, 0);
        for (std::int32_t i = 1; i <= span_; ++i) {
            const std::int32_t low = i - (i & -i);
            allFree_[static_cast<std::size_t>(i)] = std::max(0, std::min(i, n) - low);
        }
        free_.assign(static_cast<std::size_t>(std::max(n, 0)), 1);
    } else {
        std::fill(free_.begin(), free_.end(), 1);
    }
    tree_ = allFree_;
    size_ = std::max(n, 0);
}
