/*
 * Checks the hex conversions and the secret comparison through tables of small inputs. Bytes go
 * out as digits in either case, digits come back into an array whose size fixes the length
 * accepted, and two strings are compared in both argument orders.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/storage/SameSecret.h"
#include "core/text/Hex.h"

TEST(Hex, BytesBecomeTwoDigitsEachInTheCaseAsked) {
    const std::array<std::uint8_t, 5> bytes{0x00, 0x0f, 0xa5, 0xf0, 0xff};
    EXPECT_EQ(hexOf(bytes), "000fa5f0ff");
    EXPECT_EQ(hexOf(bytes, HexDigits::upper), "000FA5F0FF");
    EXPECT_EQ(hexOf(std::span<const std::uint8_t>{}), "");
    std::string escaped = "%";
    appendHex(escaped, 0x7e, HexDigits::upper);
    EXPECT_EQ(escaped, "%7E");
}

TEST(Hex, OnlyExactlyTwoDigitsABytesAreRead) {
    struct Case {
        const char* text;
        bool read;
    };
    for (const Case& c : {Case{"00ffA5", true}, Case{"00FFa5", true}, Case{"00ff", false},
                          Case{"00ffa5b", false}, Case{"00ffa5b6", false}, Case{"00fg a5", false},
                          Case{"0+ffa5", false}, Case{"-0ffa5", false}, Case{" 0ffa5", false}}) {
        // Three bytes take exactly six digits, so seven or eight characters fail, as do signs and
        // spaces that a number parser might accept.
        std::array<std::uint8_t, 3> out{};
        EXPECT_EQ(bytesOfHex(c.text, out), c.read) << c.text;
        if (c.read) EXPECT_EQ(out, (std::array<std::uint8_t, 3>{0x00, 0xff, 0xa5})) << c.text;
    }
}

TEST(SameSecret, EqualOnlyWhenEveryByteAndTheLengthAgree) {
    struct Case {
        std::string a, b;
        bool same;
    };
    // The explicit length 3 keeps the zero byte and what follows; built from the bare literals,
    // both strings would be "a" and compare equal.
    for (const Case& c :
         {Case{"digest", "digest", true}, Case{"", "", true}, Case{"Digest", "digest", false},
          Case{"digesT", "digest", false}, Case{"digest", "digest!", false}, Case{"", "d", false},
          Case{std::string("a\0b", 3), std::string("a\0c", 3), false}}) {
        EXPECT_EQ(sameSecret(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(sameSecret(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}
