/*
 * Checks AES-256-GCM sealing and opening against a table of fixed vectors, then checks that
 * opening refuses input that differs from what was sealed. The table holds hex text, which fromHex
 * turns into byte strings and arrayFromHex into the fixed-size key and nonce. Sealed data is one
 * string, the cipher text followed directly by its tag, so both tests build it by joining those
 * two columns.
 */
#include "core/platform/AuthenticatedCipher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Takes two digits per byte, so "feff" gives the two bytes FE and FF. An odd last digit is
// dropped, and std::stoi throws on a pair that does not start with a number.
std::string fromHex(std::string_view hex) {
    std::string bytes;
    // Adding to i rather than subtracting from size() keeps empty text from wrapping round to a
    // huge unsigned bound.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// Text with fewer than N bytes makes at() throw, so a short key in the table ends the test rather
// than being padded with zeros; bytes beyond N are ignored.
template <std::size_t N>
std::array<std::uint8_t, N> arrayFromHex(std::string_view hex) {
    const std::string bytes = fromHex(hex);
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>(bytes.at(i));
    return out;
}

// McGrew and Viega's GCM test cases 13 to 16, the ones with a 256-bit key.
struct GcmCase {
    std::string name, key, nonce, plain, associated, cipher, tag;
};

// These strings must stay above kGcmCases, which copies them while it is being initialized:
// objects in one file are set up in order of definition.
const std::string kKey15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
const std::string kPlain15 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5"
    "aa0de6"
    "57ba637b391aafd255";
const std::string kCipher15 =
    "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e63"
    "93ba7a"
    "0abcc9f662898015ad";
const std::string kZeroKey(64, '0');
const std::string kZeroNonce(24, '0');

// Test case 16 is case 15's plain text without its last four bytes, with associated data.
const GcmCase kGcmCases[] = {
    {"13", kZeroKey, kZeroNonce, "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"14", kZeroKey, kZeroNonce, std::string(32, '0'), "", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"15", kKey15, "cafebabefacedbaddecaf888", kPlain15, "", kCipher15, "b094dac5d93471bdec1a502270e3cc6c"},
    {"16", kKey15, "cafebabefacedbaddecaf888", kPlain15.substr(0, 120),
     "feedfacedeadbeeffeedfacedeadbeefabaddad2", kCipher15.substr(0, 120),
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(AuthenticatedCipherTest, SealsAndOpensThePublishedVectors) {
    for (const GcmCase& c : kGcmCases) {
        SCOPED_TRACE("test case " + c.name);
        const auto key = arrayFromHex<platform::kGcmKeyBytes>(c.key);
        const auto nonce = arrayFromHex<platform::kGcmNonceBytes>(c.nonce);
        const std::string plain = fromHex(c.plain);
        const std::string expected = fromHex(c.cipher) + fromHex(c.tag);
        const auto sealed = platform::sealAes256Gcm(key, nonce, fromHex(c.associated), plain);
        // Dereferencing an empty result would be undefined, so this ends the whole test, later
        // vectors included.
        ASSERT_TRUE(sealed);
        EXPECT_EQ(*sealed, expected);
        // Opens the table's bytes rather than the sealed result, so opening is checked
        // independently of sealing.
        const auto opened = platform::openAes256Gcm(key, nonce, fromHex(c.associated), expected);
        ASSERT_TRUE(opened);
        EXPECT_EQ(*opened, plain);
    }
}

TEST(AuthenticatedCipherTest, AnyChangeFailsTheTag) {
    // Index 3 is test case 16, the one entry with associated data, which the changedData check
    // below needs.
    const GcmCase& c = kGcmCases[3];
    const auto key = arrayFromHex<platform::kGcmKeyBytes>(c.key);
    const auto nonce = arrayFromHex<platform::kGcmNonceBytes>(c.nonce);
    const std::string associated = fromHex(c.associated);
    const std::string sealed = fromHex(c.cipher) + fromHex(c.tag);
    // Flips the lowest bit of one byte at a time, through the 60 bytes of cipher text and on into
    // the 16 of the tag.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string changed = sealed;
        changed[i] ^= 0x01;
        EXPECT_FALSE(platform::openAes256Gcm(key, nonce, associated, changed)) << "byte " << i;
    }
    std::string changedData = associated;
    changedData[0] ^= 0x80;
    EXPECT_FALSE(platform::openAes256Gcm(key, nonce, changedData, sealed));
    auto otherNonce = nonce;
    otherNonce[11] ^= 0x01;
    EXPECT_FALSE(platform::openAes256Gcm(key, otherNonce, associated, sealed));
    auto otherKey = key;
    otherKey[0] ^= 0x01;
    EXPECT_FALSE(platform::openAes256Gcm(otherKey, nonce, associated, sealed));
    EXPECT_FALSE(platform::openAes256Gcm(key, nonce, associated, sealed.substr(0, sealed.size() - 1)));
    // Fifteen bytes cannot hold even the 16-byte tag.
    EXPECT_FALSE(platform::openAes256Gcm(key, nonce, associated, sealed.substr(0, 15)));
}

}  // namespace
