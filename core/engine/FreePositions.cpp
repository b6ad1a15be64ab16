#include "core/engine/FreePositions.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/engine/BitSelect.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOKENWERK_FREE_POSITIONS_SSE2 1
#endif

namespace {

// The bitmap search, with the select step as a parameter so that it is inlined into the loop. The
// counts live in two registers for the whole series: each take depends on the counts the previous
// one left, so that chain is kept to a comparison and an addition.
template <std::uint32_t (*selectInWord)(std::uint64_t, std::uint32_t)>
void takeEachFromBitmap(std::uint64_t* words, std::int16_t* before, const std::int32_t* ranks,
                        std::int32_t count, std::int32_t* positions) {
#if defined(TOKENWERK_FREE_POSITIONS_SSE2)
    auto* stored = reinterpret_cast<__m128i*>(before);
    __m128i low = _mm_load_si128(stored);
    __m128i high = _mm_load_si128(stored + 1);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t k = ranks[i];
        // The answer lies in the last word with at most k free positions before it. The counts never
        // decrease, so the words with more than k before them are a run at the end: the take leaves
        // each of them one free position fewer before it.
        const __m128i key = _mm_set1_epi16(static_cast<short>(k));
        const __m128i lowAbove = _mm_cmpgt_epi16(low, key);
        const __m128i highAbove = _mm_cmpgt_epi16(high, key);
        const auto above =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lowAbove, highAbove)));
        const std::int32_t word = std::countr_zero(above | 0x10000u) - 1;
        _mm_store_si128(stored, low);  // for the count before `word`, which this take leaves alone
        _mm_store_si128(stored + 1, high);
        const auto rank = static_cast<std::uint32_t>(k - before[word]);
        low = _mm_add_epi16(low, lowAbove);  // adding -1
        high = _mm_add_epi16(high, highAbove);
        const std::uint32_t bit = selectInWord(words[word], rank);
        words[word] &= ~(std::uint64_t{1} << bit);
        positions[i] = word * 64 + static_cast<std::int32_t>(bit);
    }
    _mm_store_si128(stored, low);
    _mm_store_si128(stored + 1, high);
#else
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t k = ranks[i];
        std::int32_t word = 0;
        for (int w = 1; w < FreePositions::kWords; ++w) word += before[w] <= k;
        const auto rank = static_cast<std::uint32_t>(k - before[word]);
        for (int w = word + 1; w < FreePositions::kWords; ++w) --before[w];
        const std::uint32_t bit = selectInWord(words[word], rank);
        words[word] &= ~(1ull << bit);
        positions[i] = word * 64 + static_cast<std::int32_t>(bit);
    }
#endif
}

// Longer passwords: a Fenwick tree over the words' free counts finds the word, then the same
// select finds the bit; the tree is 64 times smaller than one over positions, so the descent is
// six steps shorter.
template <std::uint32_t (*selectInWord)(std::uint64_t, std::uint32_t)>
void takeEachFromTree(std::uint64_t* words, std::int32_t* tree, std::int32_t span, const std::int32_t* ranks,
                      std::int32_t count, std::int32_t* positions) {
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t word = 0;  // the words before the answer's
        std::int32_t remaining = ranks[i] + 1;
        for (std::int32_t step = span; step > 0; step >>= 1) {
            // Masks, not a branch: which way the descent goes is as random as k.
            const std::int32_t below = tree[word + step];
            const std::int32_t advance = -static_cast<std::int32_t>(below < remaining);
            word += step & advance;
            remaining -= below & advance;
        }
        for (std::int32_t node = word + 1; node <= span; node += node & -node) --tree[node];
        const std::uint32_t bit = selectInWord(words[word], static_cast<std::uint32_t>(remaining - 1));
        words[word] &= ~(std::uint64_t{1} << bit);
        positions[i] = word * 64 + static_cast<std::int32_t>(bit);
    }
}

struct Takes {
    void (*fromBitmap)(std::uint64_t*, std::int16_t*, const std::int32_t*, std::int32_t, std::int32_t*);
    void (*fromTree)(std::uint64_t*, std::int32_t*, std::int32_t, const std::int32_t*, std::int32_t,
                     std::int32_t*);
};

// Chosen once, on first use, for the processor this runs on.
const Takes& takes() {
    static const Takes chosen = [] {
#if defined(TOKENWERK_BIT_DEPOSIT)
        if (bitselect::hasFastBitDeposit())
            return Takes{takeEachFromBitmap<bitselect::inWordByDeposit>,
                         takeEachFromTree<bitselect::inWordByDeposit>};
#endif
        return Takes{takeEachFromBitmap<bitselect::inWord>, takeEachFromTree<bitselect::inWord>};
    }();
    return chosen;
}

}  // namespace

void FreePositions::reset(std::int32_t n) {
    n = std::max(n, 0);
    if (n != length_) {
        length_ = n;
        // Never fewer than kWords words: the bitmap search reads all of them.
        allFreeWords_.assign(std::max<std::size_t>(kWords, (static_cast<std::size_t>(n) + 63) / 64), 0);
        for (std::int32_t p = 0; p < n; ++p)
            allFreeWords_[static_cast<std::size_t>(p) >> 6] |= 1ull << (p & 63);
        for (std::int32_t w = 0; w < kWords; ++w)
            allFreeBefore_[w] = static_cast<std::int16_t>(std::min(n, w * 64));
        span_ = 0;
        allFreeTree_.clear();
        if (n > kBitmapLimit) {
            const auto wordCount = static_cast<std::int32_t>(allFreeWords_.size());
            span_ = 1;
            while (span_ < wordCount) span_ <<= 1;
            // Node i counts the free positions in words (i - lowbit(i), i], 1-based.
            allFreeTree_.assign(static_cast<std::size_t>(span_) + 1, 0);
            for (std::int32_t i = 1; i <= span_; ++i)
                for (std::int32_t w = i - (i & -i); w < std::min(i, wordCount); ++w)
                    allFreeTree_[static_cast<std::size_t>(i)] +=
                        std::popcount(allFreeWords_[static_cast<std::size_t>(w)]);
        }
    }
    words_ = allFreeWords_;
    std::memcpy(before_, allFreeBefore_, sizeof before_);
    tree_ = allFreeTree_;
    size_ = n;
}

void FreePositions::takeEach(const std::int32_t* ranks, std::int32_t count, std::int32_t* positions) {
    if (length_ <= kBitmapLimit)
        takes().fromBitmap(words_.data(), before_, ranks, count, positions);
    else
        takes().fromTree(words_.data(), tree_.data(), span_, ranks, count, positions);
    size_ -= count;
}
