/*
 * Checks functions that return the position of the set bit with a given rank in a 64-bit word.
 * Each available function gets the same sample words, and a plain walk over the bits supplies the
 * expected positions.
 */
#include "core/engine/BitSelect.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<std::uint64_t> sampleWords() {
    // The fixed seed gives every function the same words on every run, so a failure can be
    // repeated.
    std::mt19937_64 random(3);
    std::vector<std::uint64_t> words = {
        1, 0x8000000000000000ull, ~0ull, 0x00FF00000000FF00ull, 0x0101010101010101ull, 0xF0000000000000F0ull};
    for (int i = 0; i < 300; ++i) words.push_back(random());
    // A bit survives three ANDs one time in eight, leaving about 8 set bits per word; the ORs
    // below leave about 56.
    for (int i = 0; i < 300; ++i) words.push_back(random() & random() & random());  // sparse, empty bytes
    for (int i = 0; i < 300; ++i) words.push_back(random() | random() | random());  // dense
    return words;
}

}  // namespace

TEST(BitSelect, EverySelectFindsEveryRankOfEveryKindOfWord) {
    struct Case {
        const char* label;
        std::uint32_t (*select)(std::uint64_t, std::uint32_t);
        bool available;
    };
    std::vector<Case> cases = {{"broadword", bitselect::inWord, true}};
#if defined(TOKENWERK_BIT_DEPOSIT)
    cases.push_back({"bit deposit", bitselect::inWordByDeposit, bitselect::hasFastBitDeposit()});
#endif
    for (const Case& c : cases) {
        if (!c.available) continue;  // this processor cannot run it
        for (std::uint64_t word : sampleWords()) {
            // Ranks count from 0 at the lowest set bit, so 0x8000000000000000 has rank 0 at bit
            // 63. Ranks at or above the number of set bits are not asked for.
            std::uint32_t rank = 0;
            for (std::uint32_t bit = 0; bit < 64; ++bit)
                if ((word >> bit) & 1)
                    ASSERT_EQ(c.select(word, rank++), bit)
                        << c.label << " " << std::hex << word << " rank " << rank - 1;
        }
    }
}
