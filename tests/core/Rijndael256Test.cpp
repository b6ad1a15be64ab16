/*
 * Checks a cipher whose key and block share one type, first against fixed cipher texts in both
 * directions, then by round trips on random data, and last by changing the key one bit at a time.
 * The fixed answers are needed because a round trip alone would also pass for a wrong cipher that
 * undoes itself.
 */
#include "core/storage/Rijndael256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Block = Rijndael256::Block;

// Takes two hex digits per byte, first pair first; a string too short for the block makes substr
// or stoul throw.
Block fromHex(const std::string& hex) {
    Block bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

// The sum is formed as int and cut back to a byte, so it would wrap after 0xFF.
Block counting(std::uint8_t first) {
    Block bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

}  // namespace

TEST(Rijndael256, KnownAnswers) {
    struct Case {
        const char* name;
        Block key, plain, cipher;
    };
    const Case cases[] = {
        {"zero key, zero block", Block{}, Block{},
         fromHex("c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3")},
        {"counting key, counting block", counting(0), counting(0),
         fromHex("623d2bd4ca3796dc3d02ecf2f37fb637fd3da58509cebb67ab9265b04db51e7d")},
    };
    for (const Case& c : cases) {
        const Rijndael256 cipher(c.key);
        EXPECT_EQ(cipher.encrypt(c.plain), c.cipher) << c.name;
        EXPECT_EQ(cipher.decrypt(c.cipher), c.plain) << c.name;
    }
}

TEST(Rijndael256, DecryptUndoesEncryptForRandomKeysAndBlocks) {
    // The fixed seed gives the same keys and blocks on every run, so a trial number is enough to
    // find a failure again.
    std::mt19937 random(20240611);
    auto randomBlock = [&random] {
        Block bytes;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        return bytes;
    };
    for (int trial = 0; trial < 200; ++trial) {
        const Rijndael256 cipher(randomBlock());
        const Block plain = randomBlock();
        const Block encrypted = cipher.encrypt(plain);
        // Without this, a cipher that returned its input would pass the round trip.
        EXPECT_NE(encrypted, plain);
        EXPECT_EQ(cipher.decrypt(encrypted), plain) << "trial " << trial;
    }
}

// Every key byte must reach the round keys: one flipped bit changes the cipher text.
TEST(Rijndael256, EveryKeyByteMatters) {
    const Block key = counting(0x40);
    const Block plain = counting(0x80);
    const Block reference = Rijndael256(key).encrypt(plain);
    for (std::size_t i = 0; i < key.size(); ++i) {
        Block otherKey = key;
        otherKey[i] ^= 1;
        EXPECT_NE(Rijndael256(otherKey).encrypt(plain), reference) << "key byte " << i;
    }
}
