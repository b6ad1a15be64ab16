/*
 * Checks how the key holder behaves as a value: a copy keeps its own digits and its own share of
 * the strong key, so wiping one object leaves the others usable, and setting new digits leaves
 * nothing of the old ones behind, whatever the two lengths.
 */
#include "core/storage/StoredPasswordsKeys.h"

#include <gtest/gtest.h>

#include <string>

#include "core/storage/StrongKey.h"

namespace {
const std::string kKey = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
const std::string kIv = "1F1E1D1C1B1A191817161514131211100F0E0D0C0B0A09080706050403020100";
}  // namespace

TEST(StoredPasswordsKeyMaterial, ACopyIsItsOwnAndOutlivesTheWipeOfTheOriginal) {
    StoredPasswordsKeys keys;
    keys.setCompatible(kKey, kIv);
    keys.format = ListFormat::Encrypted;
    // A default-made StrongKey is enough, because only the presence of the pointer is tested, not
    // any derived bytes.
    keys.strongKey = std::make_shared<const StrongKey>();

    StoredPasswordsKeys kept = keys;
    // Copy construction and copy assignment are separate operations, so both are tried, and both
    // before the wipe.
    StoredPasswordsKeys assigned;
    assigned = keys;
    keys.wipe();
    EXPECT_TRUE(keys.compatibleKey().empty());
    EXPECT_TRUE(keys.compatibleIv().empty());
    EXPECT_FALSE(keys.strongKey);
    EXPECT_EQ(keys.format, ListFormat::Encrypted) << "the layout stays";
    for (const StoredPasswordsKeys* copy : {&kept, &assigned}) {
        EXPECT_EQ(copy->compatibleKey(), kKey);
        EXPECT_EQ(copy->compatibleIv(), kIv);
        EXPECT_TRUE(copy->strongKey);
        EXPECT_EQ(copy->format, ListFormat::Encrypted);
    }
}

TEST(StoredPasswordsKeyMaterial, ANewKeyReplacesTheOldOneWhateverItsLength) {
    StoredPasswordsKeys keys;
    // The long value goes in first: 128 digits, all kept, then 4, so a stale tail of the first
    // would show in the comparison.
    keys.setCompatible(kKey + kKey, kIv);
    EXPECT_EQ(keys.compatibleKey(), kKey + kKey);
    keys.setCompatible("ABCD", "");
    EXPECT_EQ(keys.compatibleKey(), "ABCD");
    EXPECT_TRUE(keys.compatibleIv().empty());
    // More than the block holds keeps the first digits; the cipher reads 64 of them.
    const std::string tooLong(3 * StoredPasswordsKeys::kMostHexDigits, 'A');
    keys.setCompatible(tooLong, tooLong);
    EXPECT_EQ(keys.compatibleKey(), tooLong.substr(0, StoredPasswordsKeys::kMostHexDigits));
    EXPECT_EQ(keys.compatibleIv(), tooLong.substr(0, StoredPasswordsKeys::kMostHexDigits));
}
