#pragma once

#include <cstdint>
#include <vector>

// The positions of a password not yet filled, in ascending order, with "take the k-th one" in
// O(log n): a Fenwick tree of free counts over a power-of-two span, so a password of n
// characters costs O(n log n) to fill instead of the O(n^2) of erasing from a list.
class FreePositions {
public:
    // Frees 0..n-1.
    void reset(std::int32_t n);
    std::int32_t size() const { return size_; }
    bool isFree(std::int32_t position) const { return free_[static_cast<std::size_t>(position)] != 0; }

    // Removes and returns entry k (0-based) of the ascending list of free positions; k < size().
    std::int32_t takeAt(std::int32_t k) {
        std::int32_t position = 0;  // 1-based tree index of the last entry before the answer
        std::int32_t remaining = k + 1;
        const std::int32_t* tree = tree_.data();
        for (std::int32_t step = span_; step > 0; step >>= 1) {
            const std::int32_t count = tree[position + step];
            const bool advance = count < remaining;
            position += advance ? step : 0;
            remaining -= advance ? count : 0;
        }
        for (std::int32_t i = position + 1; i <= span_; i += i & -i) --tree_[static_cast<std::size_t>(i)];
        free_[static_cast<std::size_t>(position)] = 0;
        --size_;
        return position;
    }

private:
    std::vector<std::int32_t> tree_;
    std::vector<std::int32_t> allFree_;  // the tree with every position free, copied by reset
    std::vector<std::uint8_t> free_;
    std::int32_t span_ = 0;
    std::int32_t length_ = -1;
    std::int32_t size_ = 0;
};
