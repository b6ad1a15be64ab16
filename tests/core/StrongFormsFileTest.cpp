/*
 * Checks the encrypted list file: a header text, four numbers for the key derivation, then the
 * salt, nonce and sealed records. Sealing and opening with a ready key are cheap, while unlocking
 * derives the key from the password and the parameters in the file. The suite therefore derives
 * one key and seals one small file up front, and the tests that damage a file byte by byte reuse
 * them. Damaged means the file was refused by its layout or numbers; WrongPassword means the tag
 * did not fit, whether the password or the bytes were wrong.
 */
#include "core/storage/StrongFormsFile.h"

#include <gtest/gtest.h>

#include <set>

#include "core/storage/FormsFile.h"

namespace {

// The fields carry what a text layout could trip over: a comma, a control byte, bytes above 0x7F
// and a record with nothing in it.
const std::vector<StoredPassword> kRecords = {
    {"alice", "p,w\x01x", "https://a.example"},
    {"", "", ""},
    {"bob", "\xe9t\xe9", "http://b.example"},
};

// One key at the floor's parameters, derived once for the whole suite: every file of these tests
// is real, as a reader takes it.
class StrongFormsFileTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        key_ = StrongKey::derive("correct horse", {9, 8, 7, 6, 5, 4, 3, 2, 1}, kArgon2Floor);
        // Asserted before the next line, which dereferences the key.
        ASSERT_TRUE(key_);
        small_ = *sealStrongForms({{"a", "b", "c"}}, *key_);
    }
    static void TearDownTestSuite() { key_.reset(); }

    // Uses the suite's key and so skips the derivation, which makes it affordable to call for
    // every byte and every length of a file.
    static StrongOpen open(std::string_view bytes, std::vector<StoredPassword>& records) {
        return openStrongForms(bytes, *key_, records);
    }

    static inline std::shared_ptr<const StrongKey> key_;
    static inline std::string small_;
};

TEST_F(StrongFormsFileTest, RoundTripKeepsEveryRecordAndNamesItsParameters) {
    // The empty list is sealed too: a file without records must still open and give back none.
    for (const auto& records : {kRecords, std::vector<StoredPassword>{}}) {
        const auto bytes = sealStrongForms(records, *key_);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(hasStrongFormsHeader(*bytes));
        const auto parameters = readStrongParameters(*bytes);
        ASSERT_TRUE(parameters);
        EXPECT_EQ(parameters->argon2, kArgon2Floor);
        EXPECT_EQ(parameters->salt, key_->salt());
        // A leftover record is put in first, to show that opening replaces the contents of the
        // vector instead of adding to them.
        std::vector<StoredPassword> read = {{"left", "over", "x"}};
        ASSERT_EQ(open(*bytes, read), StrongOpen::Opened);
        EXPECT_EQ(read, records);
    }
}

TEST_F(StrongFormsFileTest, EverySaveHasItsOwnNonce) {
    std::set<std::string> files;
    // Key and records are the same in all eight rounds, so only a new nonce can make the files
    // differ; a repeated file would collapse in the set and lower its size.
    for (int i = 0; i < 8; ++i) files.insert(*sealStrongForms(kRecords, *key_));
    EXPECT_EQ(files.size(), 8u);
}

TEST_F(StrongFormsFileTest, OtherLayoutsAreToldApartAtTheFirstBytes) {
    EXPECT_FALSE(hasStrongFormsHeader(std::string(kFormsHeader) + std::string(4, '\0')));
    EXPECT_FALSE(hasStrongFormsHeader(std::string(64, '\x5a')));
    // One byte short of the header text, so the check must look at the length before it compares.
    EXPECT_FALSE(hasStrongFormsHeader(small_.substr(0, kStrongFormsHeader.size() - 1)));
}

TEST_F(StrongFormsFileTest, WrongPasswordFailsTheTag) {
    std::shared_ptr<const StrongKey> key;
    std::vector<StoredPassword> records;
    // A failed unlock must leave both outputs empty; the same two variables are then filled by the
    // right password.
    EXPECT_EQ(unlockStrongForms(small_, "correct horsE", key, records), StrongOpen::WrongPassword);
    EXPECT_FALSE(key);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(unlockStrongForms(small_, "correct horse", key, records), StrongOpen::Opened);
    ASSERT_TRUE(key);
    EXPECT_EQ(records, (std::vector<StoredPassword>{{"a", "b", "c"}}));
}

TEST_F(StrongFormsFileTest, EveryFlippedByteIsRefused) {
    for (std::size_t i = 0; i < small_.size(); ++i) {
        // The lowest and the highest bit are flipped in turn; XOR with a value other than zero
        // always changes the byte.
        for (const unsigned char flip : {0x01, 0x80}) {
            std::string changed = small_;
            changed[i] = static_cast<char>(changed[i] ^ flip);
            std::vector<StoredPassword> records;
            const StrongOpen result = open(changed, records);
            EXPECT_NE(result, StrongOpen::Opened) << "byte " << i;
            // The header text and its parameters are damage; anything after fails the tag.
            if (i < kStrongFormsHeader.size()) EXPECT_EQ(result, StrongOpen::Damaged) << "byte " << i;
            // The 16 bytes between are the four parameters of 4 bytes each. There only refusal is
            // demanded, because a flipped bit can leave a number that is still in range: 65536 KiB
            // may become 65537.
            if (i >= kStrongFormsHeader.size() + 16)
                EXPECT_EQ(result, StrongOpen::WrongPassword) << "byte " << i;
            EXPECT_TRUE(records.empty());
        }
    }
}

TEST_F(StrongFormsFileTest, EveryTruncationIsRefused) {
    for (std::size_t length = 0; length < small_.size(); ++length) {
        std::vector<StoredPassword> records;
        EXPECT_NE(open(small_.substr(0, length), records), StrongOpen::Opened) << length << " bytes";
        EXPECT_TRUE(records.empty());
    }
    std::vector<StoredPassword> records;
    // With one byte too many the layout still reads, but the extra byte is taken for sealed data
    // and the tag no longer fits.
    EXPECT_EQ(open(small_ + '\0', records), StrongOpen::WrongPassword);
}

// A file naming parameters no setup writes is refused as damaged before anything is derived, so it
// cannot make a reader allocate gigabytes or work for minutes.
TEST_F(StrongFormsFileTest, HostileParametersAreRefusedBeforeAnyDerivation) {
    struct Case {
        const char* what;
        std::uint32_t memoryKiB, passes, lanes, saltBytes;
    };
    // Row two sits exactly at 512 MiB and 64 passes, the values that later rows exceed by one, so
    // it is refused for the two together. The other rows from "memory over 512 MiB" down have one
    // number out of range.
    const Case cases[] = {
        {"1 GiB of memory and 100 passes", 1u << 20, 100, 1, 16},
        {"512 MiB of memory and 64 passes", 512u << 10, 64, 4, 16},
        {"memory over 512 MiB", (512u << 10) + 1, 3, 1, 16},
        {"4 TiB of memory", 0xFFFFFFFFu, 3, 1, 16},
        {"below the floor's memory", 8, 3, 1, 16},
        {"more than 64 passes", 64u << 10, 65, 1, 16},
        {"four billion passes", 64u << 10, 0xFFFFFFFFu, 1, 16},
        {"below the floor's passes", 64u << 10, 1, 1, 16},
        {"no lane", 64u << 10, 3, 0, 16},
        {"17 lanes", 64u << 10, 3, 17, 16},
        {"a salt of 15 bytes", 64u << 10, 3, 1, 15},
        {"a salt of 17 bytes", 64u << 10, 3, 1, 17},
    };
    for (const Case& c : cases) {
        // Everything but the four numbers stays genuine, and the password below is the right one,
        // so nothing else can cause the refusal.
        std::string hostile = small_;
        const std::uint32_t fields[] = {c.memoryKiB, c.passes, c.lanes, c.saltBytes};
        // Writes each number with its lowest byte first, at 4-byte steps behind the header text:
        // 65536 becomes 00 00 01 00.
        for (std::size_t field = 0; field < 4; ++field)
            for (int b = 0; b < 4; ++b)
                hostile[kStrongFormsHeader.size() + 4 * field + b] =
                    static_cast<char>(fields[field] >> (8 * b));
        EXPECT_FALSE(readStrongParameters(hostile)) << c.what;
        // Taken anew for each case, so that a derivation is charged to the parameters that caused
        // it.
        const std::uint64_t before = argon2idDerivationsStarted();
        std::shared_ptr<const StrongKey> key;
        std::vector<StoredPassword> records;
        EXPECT_EQ(unlockStrongForms(hostile, "correct horse", key, records), StrongOpen::Damaged) << c.what;
        EXPECT_EQ(argon2idDerivationsStarted(), before) << c.what;
        EXPECT_FALSE(key);
    }
}

}  // namespace
