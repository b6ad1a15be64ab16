/*
 * Compares sha256Hex with known digests for short, long and block-edge messages, then ties it to
 * sha256, whose raw bytes must be the same digest. The last test makes sure that a zero byte does
 * not end the message.
 */
#include "core/storage/Sha256.h"

#include <gtest/gtest.h>

TEST(Sha256, PublishedVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The third message is 56 bytes, too long for its padding to fit the same block. The million
    // letters fill 15625 blocks of 64 exactly, leaving a last block of padding alone.
    const Case cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const Case& c : cases) EXPECT_EQ(sha256Hex(c.message), c.digest) << "length " << c.message.size();
}

// Lengths around the block edges, where the padding takes one or two final blocks.
TEST(Sha256, PaddingAtBlockEdges) {
    struct Case {
        std::size_t length;
        const char* digest;
    };
    // Padding needs at least nine bytes, a marker and an eight-byte length: 55 + 9 = 64 fits one
    // block, 56 spills into a second, and 119 + 9 = 128 fills two.
    const Case cases[] = {
        {55, "9F4390F8D30C2DD92EC9F095B65E2B9AE9B0A925A5258E241C9F1E910F734318"},
        {56, "B35439A4AC6F0948B6D6F9E3C6AF0F5F590CE20F1BDE7090EF7970686EC6738A"},
        {63, "7D3E74A05D7DB15BCE4AD9EC0658EA98E3F06EEECF16B4C6FFF2DA457DDC2F34"},
        {64, "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
        {119, "31EBA51C313A5C08226ADF18D4A359CFDFD8D2E816B13F4AF952F7EA6584DCFB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha256Hex(std::string(c.length, 'a')), c.digest) << "length " << c.length;
}

TEST(Sha256, HexIsTheRawDigestInUpperCase) {
    const Sha256Digest digest = sha256("abc");
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
    const std::string hex = sha256Hex("abc");
    ASSERT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(Sha256, HashesEveryByteIncludingZeros) {
    // The length is given because a string built from the bare literal would stop at the zero.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(sha256Hex(withZero), sha256Hex("a"));
    EXPECT_NE(sha256Hex(withZero), sha256Hex(std::string("a\0c", 3)));
}
