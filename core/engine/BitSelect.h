#pragma once

#include <array>
#include <cstdint>

// "Where is the r-th set bit of a word", the last step of taking a free position.
namespace bitselect {

// kInByte[rank * 256 + byte]: the position of set bit `rank` (0-based, from the low end) in `byte`,
// 8 when the byte has fewer set bits.
inline constexpr std::array<std::uint8_t, 8 * 256> kInByte = [] {
    std::array<std::uint8_t, 8 * 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int rank = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((byte >> bit) & 1)
                table[static_cast<std::size_t>(rank++ * 256 + byte)] = static_cast<std::uint8_t>(bit);
        for (; rank < 8; ++rank) table[static_cast<std::size_t>(rank * 256 + byte)] = 8;
    }
    return table;
}();

// The position of set bit `rank` (0-based, from the low end) of `word`; rank < popcount(word).
// Broadword (Vigna): byte counts, their running sums by one multiplication, the byte holding the
// answer by a bytewise comparison, then a table. No branches, and only baseline x86-64.
inline std::uint32_t inWord(std::uint64_t word, std::uint32_t rank) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::uint64_t counts = word - ((word >> 1) & 0x5555555555555555ull);
    counts = (counts & 0x3333333333333333ull) + ((counts >> 2) & 0x3333333333333333ull);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    const std::uint64_t runningSums = counts * kOnes;  // byte i: set bits in bytes 0..i
    // Per byte, the high bit survives where the running sum is <= rank; their number times 8 is
    // the answer's byte offset in bits.
    const std::uint64_t atOrBelow = ((rank * kOnes) | kHighs) - runningSums;
    const auto byteOffset = static_cast<std::uint32_t>((((atOrBelow & kHighs) >> 7) * kOnes >> 53) & ~7ull);
    const auto rankInByte = static_cast<std::uint32_t>(rank - (((runningSums << 8) >> byteOffset) & 0xFF));
    return byteOffset + kInByte[rankInByte * 256 + ((word >> byteOffset) & 0xFF)];
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define TOKENWERK_BIT_DEPOSIT 1
// The same with BMI2's parallel bit deposit: a third of the time. Only where hasFastBitDeposit();
// inline assembly, so that no code outside this call needs compiling for BMI2.
inline std::uint32_t inWordByDeposit(std::uint64_t word, std::uint32_t rank) {
    std::uint64_t deposited;
    asm("pdepq %2, %1, %0" : "=r"(deposited) : "r"(1ull << rank), "r"(word));
    return static_cast<std::uint32_t>(__builtin_ctzll(deposited));
}
#endif

// True when the processor has BMI2 and its bit deposit is fast: AMD's before Zen 3 run it in
// microcode, far slower than inWord.
bool hasFastBitDeposit();

}  // namespace bitselect
