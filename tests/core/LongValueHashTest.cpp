#include "core/engine/LongValueHash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

LongValueHash::NhKey countingKey() {
    LongValueHash::NhKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint32_t>(i);
    return key;
}

std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

LongValueHash::NhKey randomKey(std::mt19937& random) {
    LongValueHash::NhKey key{};
    for (std::uint32_t& word : key) word = static_cast<std::uint32_t>(random());
    return key;
}

}  // namespace

TEST(LongValueHash, NhSumsPairEachWordWithTheOneFourAfterItAddingModulo2To32) {
    // Key words 0, 1, 2, ...; message words all 1 but the first, 0xFFFFFFFF, whose sum with every
    // key word but the first wraps. Sum l pairs word j with word j + 4 under the key shifted by 4l
    // words: sum over j of (m[j] + k[4l + j]) * (m[j + 4] + k[4l + j + 4]), each factor modulo 2^32.
    std::vector<std::uint8_t> block(32, 0);
    for (std::size_t w = 0; w < 8; ++w) block[4 * w] = 1;
    block[0] = block[1] = block[2] = block[3] = 0xFF;
    const LongValueHash::NhSums expected = {
        0xFFFFFFFFull * 5 + 2 * 6 + 3 * 7 + 4 * 8, 3 * 9 + 6 * 10 + 7 * 11 + 8 * 12,
        7 * 13 + 10 * 14 + 11 * 15 + 12 * 16, 11 * 17 + 14 * 18 + 15 * 19 + 16 * 20};
    for (bool vectors : {true, false})
        EXPECT_EQ(LongValueHash::nhSums(countingKey(), block.data(), block.size(), vectors), expected)
            << vectors;
}

TEST(LongValueHash, NhSumsAreTheSameWithOrWithoutTheVectorUnitAndAShortBlockIsZeroPadded) {
    std::mt19937 random(7);
    const LongValueHash::NhKey key = randomKey(random);
    for (std::size_t size : {0u, 1u, 31u, 32u, 33u, 63u, 100u, 1000u, 1023u, 1024u}) {
        std::vector<std::uint8_t> bytes = randomBytes(random, size);
        const LongValueHash::NhSums vectorSums = LongValueHash::nhSums(key, bytes.data(), size, true);
        EXPECT_EQ(vectorSums, LongValueHash::nhSums(key, bytes.data(), size, false)) << size;
        bytes.resize((size + 31) / 32 * 32, 0);
        EXPECT_EQ(vectorSums, LongValueHash::nhSums(key, bytes.data(), bytes.size(), false)) << size;
    }
}

TEST(LongValueHash, AnyChangeToAValueChangesItsDigest) {
    // Short values go to SipHash as they are, long ones as NH sums of 1,024-byte chunks, and past
    // eight chunks the sums so far are folded: each way must see every byte, the order of the
    // chunks and the length.
    std::mt19937 random(11);
    const LongValueHash hash(HashKey{1, 2}, randomKey(random));
    for (std::size_t size : {1u, 32u, 33u, 64u, 1024u, 1025u, 2048u, 8192u, 9000u, 20000u}) {
        const std::vector<std::uint8_t> bytes = randomBytes(random, size);
        const std::string value(bytes.begin(), bytes.end());
        const Digest128 digest = hash(value);
        EXPECT_EQ(hash(value), digest) << size;
        for (std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
            std::string changed = value;
            changed[at] = static_cast<char>(changed[at] ^ 0x01);
            EXPECT_NE(hash(changed), digest) << size << " at " << at;
        }
        EXPECT_NE(hash(value + std::string(1, '\0')), digest) << size << ": one zero byte more";
        if (size >= 2048) {
            const std::string swapped = value.substr(1024, 1024) + value.substr(0, 1024) + value.substr(2048);
            EXPECT_NE(hash(swapped), digest) << size << ": two chunks swapped";
        }
    }
}

TEST(LongValueHash, EachHashDrawsItsOwnKeys) {
    const LongValueHash one, other;
    for (std::size_t size : {5u, 500u}) {
        const std::string value(size, 'x');
        EXPECT_NE(one(value), other(value)) << size;
    }
}
