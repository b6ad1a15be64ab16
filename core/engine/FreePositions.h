#pragma once

#include <cstdint>
#include <vector>

// The positions of a password not yet filled, in ascending order, with "take the k-th one".
// Filling a password takes each of its positions once, so that step is the password job's inner
// loop; takeEach runs a whole series of takes with the counts held in registers.
// Up to kBitmapLimit positions: a bitmap of 16 words plus the count of free positions before each
// word, searched with SSE2 comparisons, then a select within the word; no step branches on the
// random k, so nothing is mispredicted. Longer passwords: a Fenwick tree of the words' free counts
// finds the word, O(log n).
class FreePositions {
  public:
    static constexpr std::int32_t kBitmapLimit = 1024;
    static constexpr std::int32_t kWords = kBitmapLimit / 64;

    // Frees 0..n-1.
    void reset(std::int32_t n);
    std::int32_t size() const { return size_; }
    // The bitmap itself, bit p % 64 of word p / 64 set while position p is free.
    const std::uint64_t* words() const { return words_.data(); }
    bool isFree(std::int32_t position) const {
        return (words_[static_cast<std::size_t>(position) >> 6] >> (position & 63)) & 1;
    }

    // Removes and returns entry k (0-based) of the ascending list of free positions; k < size().
    std::int32_t takeAt(std::int32_t k) {
        std::int32_t position;
        takeEach(&k, 1, &position);
        return position;
    }
    // takeAt(ranks[i]) for i = 0..count-1 in turn, each result into positions[i].
    void takeEach(const std::int32_t* ranks, std::int32_t count, std::int32_t* positions);

  private:
    alignas(16) std::int16_t before_[kWords] = {};  // free positions in the words before each word
    alignas(16) std::int16_t allFreeBefore_[kWords] = {};
    std::vector<std::uint64_t> words_;  // bit p % 64 of word p / 64 set: position p is free
    std::vector<std::uint64_t> allFreeWords_;
    std::vector<std::int32_t> tree_;
    std::vector<std::int32_t> allFreeTree_;  // the tree with every position free, copied by reset
    std::int32_t span_ = 0;                  // the tree's size, a power of two
    std::int32_t length_ = -1;
    std::int32_t size_ = 0;
};
