/*
 * Tests a ChaCha20 generator on two levels: fixed key, nonce and counter inputs against known
 * keystream bytes, and self-keyed streams by comparison and byte counts. The single-block function
 * is pinned to a known answer, and the multi-block paths are then held to known answers and, over
 * long runs, to that function block by block. The path tests run on what the processor supports,
 * so a machine without the wider vector instructions checks fewer paths and still passes.
 */
#include "core/crypto/ChaCha20Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "core/crypto/ChaCha20Blocks.h"

TEST(ChaCha20Stream, BlockFunctionMatchesThePublishedTestVector) {
    // Key 00..1f, nonce 00:00:00:09:00:00:00:4a:00:00:00:00, block counter 1.
    std::array<std::uint32_t, 8> key{};
    // Packs the key bytes lowest first, as ChaCha20 reads its words: i = 0 gives 0x03020100, i = 1
    // gives 0x07060504.
    for (std::uint32_t i = 0; i < 8; ++i)
        key[i] = (4 * i) | ((4 * i + 1) << 8) | ((4 * i + 2) << 16) | ((4 * i + 3) << 24);
    // The same byte order turns the nonce bytes 00 00 00 09 into 0x09000000 and 00 00 00 4a into
    // 0x4a000000.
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
    // A second megabyte from the same stream must differ from the first, so fill has to move the
    // stream on between calls.
    std::vector<std::uint8_t> again(a.size());
    first.fill(again.data(), again.size());
    EXPECT_NE(a, again);

    std::vector<int> counts(256, 0);
    for (std::uint8_t byte : a) ++counts[byte];
    double chiSquare = 0;
    // 1048576 bytes over 256 values make 4096 expected for each; a value seen 4160 times adds 64 *
    // 64 / 4096 = 1 to the sum.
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

namespace {

std::string hexOf(const std::uint8_t* bytes, std::size_t size) {
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        hex += digits;
    }
    return hex;
}

// The order is a rule: narrowest first, because the last test takes back() as the widest path.
std::vector<chacha20::Path> supportedPaths() {
    std::vector<chacha20::Path> paths;
    for (auto path :
         {chacha20::Path::Scalar, chacha20::Path::Sse2, chacha20::Path::Avx2, chacha20::Path::Avx512})
        if (chacha20::supported(path)) paths.push_back(path);
    return paths;
}

}  // namespace

TEST(ChaCha20Blocks, EveryVectorPathGivesThePublishedKeystream) {
    // RFC 8439: the block function's vector (key 00..1f, nonce 00:00:00:09:00:00:00:4a:00:00:00:00,
    // counter 1), and appendix A.1 (zero key and nonce, counters 0, 1 and 2 in a row).
    chacha20::Input sunscreen{};
    for (std::uint32_t i = 0; i < 8; ++i)
        sunscreen.key[i] = (4 * i) | ((4 * i + 1) << 8) | ((4 * i + 2) << 16) | ((4 * i + 3) << 24);
    sunscreen.counter = 1;
    sunscreen.nonce[0] = 0x09000000;
    sunscreen.nonce[1] = 0x4a000000;
    const chacha20::Input zero{};
    // Without the scalar path the list could be empty, and the loop would pass having checked
    // nothing.
    ASSERT_TRUE(chacha20::supported(chacha20::Path::Scalar));
    for (chacha20::Path path : supportedPaths()) {
        const int name = static_cast<int>(path);
        std::uint8_t out[3 * 64];
        chacha20::blocks(path, sunscreen, out, 1);
        EXPECT_EQ(hexOf(out, 64),
                  "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                  "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e")
            << "path " << name;
        // One call for three blocks must raise the counter itself, from 0 to 2, and lay the blocks
        // end to end in 192 bytes.
        chacha20::blocks(path, zero, out, 3);
        EXPECT_EQ(hexOf(out, sizeof out),
                  "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
                  "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586"
                  "9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
                  "29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f"
                  "2d09a0e663266ce1ae7ed1081968a0758e718e997bd362c6b0c34634a9a0b35d"
                  "012737681f7b5d0f281e3afde458bc1e73d2d313c9cf94c05ff3716240a248f2")
            << "path " << name;
    }
}

TEST(ChaCha20Blocks, EveryPathMatchesTheBlockFunctionOverLongRuns) {
    // Runs that fill whole groups of four, eight and sixteen blocks and leave tails of each size,
    // and a long run (256 KiB) as the stream asks for at once.
    chacha20::Input input{};
    // The unsigned product wraps at 32 bits, so i = 1 gives 0x3c6ef372.
    for (std::uint32_t i = 0; i < 8; ++i) input.key[i] = 0x9e3779b9u * (i + 1);
    input.nonce[0] = 0xdeadbeef;
    input.nonce[2] = 7;
    input.counter = 1000;
    std::array<std::uint32_t, 8> key{};
    std::copy(std::begin(input.key), std::end(input.key), key.begin());
    const std::array<std::uint32_t, 3> nonce{input.nonce[0], input.nonce[1], input.nonce[2]};
    for (chacha20::Path path : supportedPaths()) {
        // For example, 19 is 16 + 3 and 31 is 16 + 8 + 4 + 3.
        for (std::size_t count : {1u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 19u, 31u, 33u, 64u, 4096u}) {
            std::vector<std::uint8_t> out(64 * count);
            chacha20::blocks(path, input, out.data(), count);
            for (std::size_t b = 0; b < count; ++b) {
                // Block b belongs to counter 1000 + b, so the longest run ends at 5095.
                const auto expected =
                    ChaCha20Stream::block(key, input.counter + static_cast<std::uint32_t>(b), nonce);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 64 * b))
                    << "path " << static_cast<int>(path) << ", " << count << " blocks, block " << b;
            }
        }
    }
}

TEST(ChaCha20Blocks, TheFastestPathIsTheWidestThisProcessorRuns) {
    EXPECT_TRUE(chacha20::supported(chacha20::fastestPath()));
    EXPECT_EQ(chacha20::fastestPath(), supportedPaths().back());
#if defined(__x86_64__)
    // SSE2 is part of the x86-64 baseline, so a vector path is there on such a processor.
    EXPECT_NE(chacha20::fastestPath(), chacha20::Path::Scalar);
#endif
}
