#include "core/storage/StrongKey.h"

#include <argon2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two digits per byte, high half first, so 0x0d becomes "0d" and leading zeros stay. A failed
// comparison then prints readable text.
std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

// RFC 9106, section 5.3: Argon2id with a secret and associated data, through the library itself.
TEST(Argon2idTest, LibraryGivesTheRfc9106Vector) {
    std::vector<std::uint8_t> password(32, 0x01), salt(16, 0x02), secret(8, 0x03), data(12, 0x04), tag(32);
    // The braces zero the whole context. That leaves the allocator callbacks null, so the library
    // uses its own memory handling, and the flags at their default.
    argon2_context context{};
    context.out = tag.data();
    context.outlen = 32;
    context.pwd = password.data();
    context.pwdlen = 32;
    context.salt = salt.data();
    context.saltlen = 16;
    context.secret = secret.data();
    context.secretlen = 8;
    context.ad = data.data();
    context.adlen = 12;
    context.t_cost = 3;
    // Counted in KiB. Argon2 asks for at least 8 KiB per lane, so 32 is the least that 4 lanes
    // allow.
    context.m_cost = 32;
    context.lanes = 4;
    context.threads = 4;
    context.version = ARGON2_VERSION_13;
    ASSERT_EQ(argon2_ctx(&context, Argon2_id), ARGON2_OK);
    EXPECT_EQ(hex(tag), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// The reference implementation's own Argon2id vectors, through the function the key derivation uses.
TEST(Argon2idTest, DerivationGivesTheReferenceVectors) {
    struct Case {
        Argon2Parameters parameters;
        const char* tag;
    };
    // The parameters stand in the order memory in KiB, passes, lanes. The last row is the one with
    // more than one lane.
    const Case cases[] = {
        {{65536, 2, 1}, "09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7"},
        {{65536, 1, 1}, "f6a5adc1ba723dddef9b5ac1d464e180fcd9dffc9d1cbf76cca2fed795d9ca98"},
        {{256, 2, 2}, "6d093c501fd5999645e0ea3bf620d7b8be7fd2db59c20d9fff9539da2bf57037"},
    };
    // Eight bytes, the shortest salt argon2 accepts.
    const std::string salt = "somesalt";
    for (const Case& c : cases) {
        std::vector<std::uint8_t> tag(32);
        ASSERT_TRUE(argon2id("password", {reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()},
                             c.parameters, tag));
        EXPECT_EQ(hex(tag), c.tag) << c.parameters.memoryKiB << " KiB, " << c.parameters.passes << " passes";
    }
}

TEST(StrongKeyTest, ReaderAcceptsExactlyWhatASetupCanWrite) {
    struct Case {
        Argon2Parameters parameters;
        bool accepted;
    };
    const Case cases[] = {
        {{64u << 10, 3, 1}, true},          // the floor
        {{128u << 10, 16, 4}, true},        // the most a setup writes
        {{512u << 10, 16, 16}, true},       // four times its memory and lanes
        {{128u << 10, 64, 4}, true},        // four times its passes
        {{256u << 10, 32, 4}, true},        // four times its work, shared
        {{(64u << 10) - 1, 3, 1}, false},   // below the floor's memory
        {{64u << 10, 2, 1}, false},         // below the floor's passes
        {{(512u << 10) + 1, 3, 4}, false},  // over 512 MiB
        {{128u << 10, 65, 4}, false},       // more than 64 passes
        {{256u << 10, 33, 4}, false},       // more than four times the work
        {{512u << 10, 17, 1}, false},       // the same with the most memory
        {{1u << 20, 100, 1}, false},        // 1 GiB and 100 passes: a minute and more
        {{128u << 10, 3, 0}, false},        // no lane
        {{128u << 10, 3, 17}, false},       // more than 16 lanes
        {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptableArgon2Parameters(c.parameters), c.accepted)
            << c.parameters.memoryKiB << " KiB, " << c.parameters.passes << " passes, " << c.parameters.lanes
            << " lanes";
}

TEST(StrongKeyTest, SetupNeverGoesBelowTheFloor) {
    EXPECT_EQ(setupLanes(1), 1u);
    EXPECT_EQ(setupLanes(2), 2u);
    EXPECT_EQ(setupLanes(64), 4u);
    EXPECT_EQ(setupLanes(0), 1u);  // a system that does not say how many cores it has
    EXPECT_EQ(setupMemoryKiB(2ull << 30), 64u << 10);
    EXPECT_EQ(setupMemoryKiB((4ull << 30) - 1), 64u << 10);
    EXPECT_EQ(setupMemoryKiB(4ull << 30), 128u << 10);
    EXPECT_EQ(setupMemoryKiB(0), 64u << 10);
    // Passes scale to about half a second, between the floor and the setup's ceiling.
    EXPECT_EQ(calibratedPasses(3, 0.1), 15u);
    EXPECT_EQ(calibratedPasses(3, 0.5), 3u);
    EXPECT_EQ(calibratedPasses(3, 2.0), 3u);  // a slow machine still gets the floor
    EXPECT_EQ(calibratedPasses(3, 0.09), 16u);
    EXPECT_EQ(calibratedPasses(3, 0.0001), 16u);
    EXPECT_EQ(calibratedPasses(3, 0.0), 3u);
}

TEST(StrongKeyTest, MeasuredSetupIsAcceptableToEveryReader) {
    const Argon2Parameters setup = setupArgon2Parameters();
    EXPECT_TRUE(acceptableArgon2Parameters(setup));
    EXPECT_GE(setup.memoryKiB, 64u << 10);
    EXPECT_GE(setup.passes, 3u);
    EXPECT_LE(setup.lanes, 4u);
}

TEST(StrongKeyTest, DerivationDependsOnPasswordSaltAndParametersAndRefusesHostileOnes) {
    const std::array<std::uint8_t, kStrongSaltBytes> salt{1, 2, 3};
    std::array<std::uint8_t, kStrongSaltBytes> otherSalt = salt;
    // Differs from the first salt in byte 15 alone, so a derivation that dropped the end of the
    // salt would be noticed.
    otherSalt[15] = 1;
    const auto key = StrongKey::derive("secret", salt, kArgon2Floor);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->parameters(), kArgon2Floor);
    EXPECT_EQ(key->salt(), salt);
    const auto again = StrongKey::derive("secret", salt, kArgon2Floor);
    ASSERT_TRUE(again);
    EXPECT_EQ(hex(key->bytes()), hex(again->bytes()));
    // Each variant changes one input: the case of a letter, one salt byte, or the passes.
    for (const auto& other : {StrongKey::derive("Secret", salt, kArgon2Floor),
                              StrongKey::derive("secret", otherSalt, kArgon2Floor),
                              StrongKey::derive("secret", salt, {kArgon2Floor.memoryKiB, 4, 1})}) {
        ASSERT_TRUE(other);
        EXPECT_NE(hex(key->bytes()), hex(other->bytes()));
    }
    // An unchanged counter shows that both calls are refused before argon2 starts. Checking
    // afterwards would be too late: 0xFFFFFFFF KiB is about 4 TiB.
    const std::uint64_t before = argon2idDerivationsStarted();
    EXPECT_FALSE(StrongKey::derive("secret", salt, {0xFFFFFFFFu, 3, 1}));
    EXPECT_FALSE(StrongKey::derive("secret", salt, {64u << 10, 0xFFFFFFFFu, 1}));
    EXPECT_EQ(argon2idDerivationsStarted(), before);
}

}  // namespace
