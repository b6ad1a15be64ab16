#include "core/platform/ChaCha20Stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

TEST(ChaCha20Stream, BlockFunctionMatchesThePublishedTestVector) {
    // Key 00..1f, nonce 00:00:00:09:00:00:00:4a:00:00:00:00, block counter 1.
    std::array<std::uint32_t, 8> key{};
    for (std::uint32_t i = 0; i < 8; ++i)
        key[i] = (4 * i) | ((4 * i + 1) << 8) | ((4 * i + 2) << 16) | ((4 * i + 3) << 24);
    const std::array<std::uint32_t, 3> nonce{0x09000000, 0x4a000000, 0};
    const auto out = ChaCha20Stream::block(key, 1, nonce);
    std::string hex;
    for (std::uint8_t b : out) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    EXPECT_EQ(hex,
              "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
              "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");
}

TEST(ChaCha20Stream, StreamsNeverRepeatAndLookUniform) {
    ChaCha20Stream first, second;
    std::vector<std::uint8_t> a(1 << 20), b(1 << 20);
    first.fill(a.data(), a.size());
    second.fill(b.data(), b.size());
    EXPECT_NE(a, b) << "each stream has its own key from the system";
    std::vector<std::uint8_t> again(a.size());
    first.fill(again.data(), again.size());
    EXPECT_NE(a, again);

    std::vector<int> counts(256, 0);
    for (std::uint8_t byte : a) ++counts[byte];
    double chiSquare = 0;
    const double expected = static_cast<double>(a.size()) / 256.0;
    for (int c : counts) chiSquare += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chiSquare, 380.0);  // 255 degrees of freedom, p about 1e-6

    // Odd sizes are filled exactly, with nothing left over repeated.
    std::set<std::vector<std::uint8_t>> pieces;
    for (std::size_t size : {1u, 7u, 63u, 64u, 65u, 1000u}) {
        std::vector<std::uint8_t> piece(size);
        first.fill(piece.data(), piece.size());
        pieces.insert(piece);
    }
    EXPECT_EQ(pieces.size(), 6u);
}
