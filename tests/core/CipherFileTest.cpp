/*
 * Encrypts text to a file and reads it back, checking the exact bytes, the padding and the errors
 * reported. A CipherFile holds the key and IV as hex digits along with the text; encryptToFile
 * turns plainText into 32-byte blocks on disk, and decryptFromFile replaces plainText with what it
 * reads. Both check the key first, then the IV, and only then touch the file. The fixture gives
 * each test its own folder, a ready key and IV, and a prompt that records message boxes, so
 * silence can be checked as well as errors.
 */
#include "core/storage/CipherFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/storage/Rijndael256.h"
#include "tests/support/RecordingPrompt.h"

namespace fs = std::filesystem;

namespace {

// Byte i of this key is i, and byte i of the IV below is 31 - i, so a test can rebuild both with a
// loop instead of parsing hex.
constexpr const char* kCountingKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* kCountingDownIv = "1f1e1d1c1b1a191817161514131211100f0e0d0c0b0a09080706050403020100";

std::string toHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The bytes are taken as unsigned because a negative char would give a negative index into the
    // digits. Byte 0xE9 gives 14 and 9, written as "e9".
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

class CipherFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and a random number keep runs that overlap from sharing a folder, which
        // matters because tests count the files in it.
        directory = fs::temp_directory_path() / (std::string("tokenwerk-cipher-") + info->name() + "-" +
                                                 std::to_string(std::random_device{}()));
        fs::create_directories(directory);
        path = directory / "forms.dat";
        file.keyHex = kCountingKey;
        file.ivHex = kCountingDownIv;
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string readBytes() const {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string here, so a test that expects an
        // empty file also has to check that it exists.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the next call reads them. Earlier contents are replaced.
    void writeBytes(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    // Encrypts `text` and reads it back with a fresh object holding the same key and IV.
    std::string roundTrip(const std::string& text) {
        file.plainText = text;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(file.encryptToFile(path, prompt));
        // A second object shows that the file, the key and the IV are enough, with nothing carried
        // over from the object that encrypted.
        CipherFile reader;
        reader.keyHex = file.keyHex;
        reader.ivHex = file.ivHex;
        EXPECT_TRUE(reader.decryptFromFile(path, prompt));
        return reader.plainText;
    }

    fs::path directory, path;
    CipherFile file;
    RecordingPrompt prompt;
};

}  // namespace

TEST_F(CipherFileTest, KnownFile) {
    // Two characters and 30 spaces make exactly one block, so the expected bytes do not depend on
    // padding.
    file.plainText = "0," + std::string(30, ' ');
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    EXPECT_EQ(toHex(readBytes()), "0ce0dccaf727ffa2363b4460d73459e5e0607c03cfd6e8f081ed37076e50ba94");
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(CipherFileTest, EachBlockIsTheCipherOfPlainXorIv) {
    file.plainText = std::string(32, 'x');
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    Rijndael256::Block key, input;
    for (std::uint8_t i = 0; i < 32; ++i) {
        key[i] = i;
        // The IV byte at i is 31 - i. For i = 0 the input is 0x78 ^ 0x1f = 0x67, and for i = 31 it
        // is 0x78 unchanged.
        input[i] = static_cast<std::uint8_t>('x' ^ (31 - i));
    }
    const Rijndael256::Block expected = Rijndael256(key).encrypt(input);
    EXPECT_EQ(readBytes(), std::string(expected.begin(), expected.end()));
}

TEST_F(CipherFileTest, FileSizeIsTheTextPaddedToWholeBlocks) {
    struct Case {
        std::size_t textLength, fileLength;
    };
    // A text that already fills its blocks gets no extra one: 32 stays 32, while 33 grows to 64.
    // Empty text gives no block at all.
    const Case cases[] = {{0, 0}, {1, 32}, {31, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 96}};
    for (const Case& c : cases) {
        file.plainText = std::string(c.textLength, 'p');
        ASSERT_TRUE(file.encryptToFile(path, prompt));
        EXPECT_EQ(readBytes().size(), c.fileLength) << "text length " << c.textLength;
    }
}

TEST_F(CipherFileTest, ShortLastBlockIsPaddedWithSpaces) {
    const std::string text = std::string(32, 'a') + "Z";
    EXPECT_EQ(roundTrip(text), text + std::string(31, ' '));
}

// The text comes back with its last block filled up with spaces.
TEST_F(CipherFileTest, RoundTripKeepsTheText) {
    // None of these holds a zero byte, because decryption would cut a block there. The last one is
    // built with an explicit length and covers byte values above 0x7f.
    const std::string texts[] = {
        "",
        std::string(32, 'a'),
        "user\tname\r\npassword with spaces\r\n" + std::string(100, '#'),
        std::string("\x01\x7f\x80\xff", 4) + std::string(60, 'k'),
    };
    for (const std::string& text : texts) {
        // The outer remainder turns a padding of 32 into 0 for whole blocks. The third text has
        // 133 characters: 133 % 32 is 5, so 27 spaces are added.
        const std::size_t padding = (32 - text.size() % 32) % 32;
        EXPECT_EQ(roundTrip(text), text + std::string(padding, ' ')) << "text length " << text.size();
    }
}

TEST_F(CipherFileTest, EmptyTextGivesAnEmptyFileThatDecryptsToNothing) {
    file.plainText = "";
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    // The old text must be replaced even when the file yields nothing, or a caller would take it
    // for the file's contents.
    file.plainText = "stale";
    EXPECT_TRUE(file.decryptFromFile(path, prompt));
    EXPECT_EQ(file.plainText, "");
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(CipherFileTest, SameIvForEveryBlockRepeatsEqualBlocks) {
    file.plainText = std::string(32, 'q') + std::string(32, 'q') + std::string(32, 'r');
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    const std::string bytes = readBytes();
    ASSERT_EQ(bytes.size(), 96u);
    // Blocks are not chained: each is combined with the same IV, so equal plain blocks show as
    // equal blocks in the file. Chaining them would change the format and make existing files
    // unreadable.
    EXPECT_EQ(bytes.substr(0, 32), bytes.substr(32, 32));
    EXPECT_NE(bytes.substr(0, 32), bytes.substr(64, 32));
}

TEST_F(CipherFileTest, HexDigitsOfEitherCaseAndOnlyTheFirst64Count) {
    file.plainText = "same text";
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    const std::string lowerCase = readBytes();
    // The 64 digits give the same key in capitals, and the "zz" after them is not hex. The file
    // comes out the same only if reading stops at the 64th digit.
    file.keyHex = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F" + std::string("zz");
    file.ivHex = std::string("1F1E1D1C1B1A191817161514131211100F0E0D0C0B0A09080706050403020100") + "0g";
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    EXPECT_EQ(readBytes(), lowerCase);
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(CipherFileTest, BadKeyOrIvFailsBeforeAnythingIsWritten) {
    const std::string good64 = kCountingKey;
    struct Case {
        const char* name;
        std::string keyHex, ivHex;
        std::int32_t keyBits, blockBits;
        const char* message;
    };
    // Each bad digit replaces a good one, so the length stays 64 and only the digit can be the
    // cause: 40 digits, a space and 23 digits. In the last case both values are bad, and the key's
    // message shows that it is checked first.
    const Case cases[] = {
        {"key of 63 digits", good64.substr(0, 63), kCountingDownIv, 256, 256, "makeKey error!"},
        {"key with g", "g" + good64.substr(1), kCountingDownIv, 256, 256, "makeKey error!"},
        {"key with a space", good64.substr(0, 40) + " " + good64.substr(41), kCountingDownIv, 256, 256,
         "makeKey error!"},
        {"empty key", "", kCountingDownIv, 256, 256, "makeKey error!"},
        {"128-bit key", good64, kCountingDownIv, 128, 256, "makeKey error!"},
        {"IV of 63 digits", good64, std::string(kCountingDownIv).substr(0, 63), 256, 256,
         "cipherInit error!"},
        {"IV with x", good64, "x" + std::string(kCountingDownIv).substr(1), 256, 256, "cipherInit error!"},
        {"128-bit block", good64, kCountingDownIv, 256, 128, "cipherInit error!"},
        {"both bad: the key is reported", "", "", 256, 256, "makeKey error!"},
    };
    // The old file makes a write visible: it must survive a failed encryption, and a failed
    // decryption must not change it either.
    writeBytes("old contents");
    for (const Case& c : cases) {
        for (bool encrypting : {true, false}) {
            CipherFile bad;
            bad.keyHex = c.keyHex;
            bad.ivHex = c.ivHex;
            bad.keyBits = c.keyBits;
            bad.blockBits = c.blockBits;
            bad.plainText = "secret";
            // A new prompt for each attempt, so the count of one box belongs to this attempt
            // alone.
            RecordingPrompt badPrompt;
            const bool ok =
                encrypting ? bad.encryptToFile(path, badPrompt) : bad.decryptFromFile(path, badPrompt);
            const std::string what = std::string(c.name) + (encrypting ? ", encrypting" : ", decrypting");
            EXPECT_FALSE(ok) << what;
            ASSERT_EQ(badPrompt.boxes.size(), 1u) << what;
            EXPECT_EQ(badPrompt.boxes[0].caption, "Error") << what;
            EXPECT_EQ(badPrompt.boxes[0].frameTitle, "AES") << what;
            EXPECT_EQ(badPrompt.boxes[0].text, c.message) << what;
            EXPECT_EQ(badPrompt.boxes[0].icon, kNoticeIcon) << what;
            EXPECT_EQ(readBytes(), "old contents") << what;
            // A failed decryption clears the text that was there before, so "secret" must not
            // remain as if it had been read.
            if (!encrypting) EXPECT_EQ(bad.plainText, "") << what;
        }
    }
    // Counts the entries in the folder; the one expected is forms.dat itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1)
        << "no stray file";
}

TEST_F(CipherFileTest, BadKeyCreatesNoFile) {
    file.keyHex = "0g";
    file.plainText = "secret";
    EXPECT_FALSE(file.encryptToFile(path, prompt));
    EXPECT_TRUE(fs::is_empty(directory));
}

TEST_F(CipherFileTest, FileErrorsAreReportedWithTheirCause) {
    const fs::path missing = directory / "no such folder" / "forms.dat";
    file.plainText = "text";
    EXPECT_FALSE(file.encryptToFile(missing, prompt));
    EXPECT_FALSE(file.decryptFromFile(directory / "missing.dat", prompt));
    // The text was still "text" after the failed write; the failed read is what empties it.
    EXPECT_EQ(file.plainText, "");
    ASSERT_EQ(prompt.boxes.size(), 2u);
    for (const RecordingPrompt::Box& box : prompt.boxes) {
        EXPECT_EQ(box.caption, "Error");
        // File errors carry no frame title, which separates them from the key and IV errors titled
        // "AES".
        EXPECT_EQ(box.frameTitle, "");
        EXPECT_EQ(box.icon, kNoticeIcon);
    }
    // The failed write names the file and the system's reason; so does the failed read.
    EXPECT_EQ(prompt.boxes[0].text.rfind(missing.string() + " could not be written: ", 0), 0u)
        << prompt.boxes[0].text;
    // The words between path and reason take 23 characters, so a length above 30 means a reason of
    // at least 8 characters without fixing the system's wording.
    EXPECT_GT(prompt.boxes[0].text.size(), missing.string().size() + 30) << prompt.boxes[0].text;
    EXPECT_EQ(prompt.boxes[1].text,
              (directory / "missing.dat").string() + " could not be read: there is no such file.");
}

TEST_F(CipherFileTest, EachDecryptedBlockEndsAtItsFirstZeroByte) {
    // The lengths are given because a plain literal would end at its zero byte. The first 5 bytes
    // and 27 letters fill block one, which decrypts to "ab"; block two yields "fg", and its
    // padding after the zero is dropped too.
    const std::string text = std::string("ab\0cd", 5) + std::string(27, 'e') + std::string("fg\0hi", 5);
    EXPECT_EQ(roundTrip(text), "abfg");
}

// A file that is not a whole number of blocks (truncated, or not ours): the short tail is ignored.
TEST_F(CipherFileTest, ShortTailOfAFileIsIgnored) {
    file.plainText = std::string(32, 'A') + std::string(32, 'B');
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    const std::string whole = readBytes();
    for (std::size_t length : {0, 1, 31, 33, 63}) {
        writeBytes(whole.substr(0, length));
        EXPECT_TRUE(file.decryptFromFile(path, prompt)) << "length " << length;
        // Integer division counts whole blocks: 31 / 32 * 32 is 0 and 63 / 32 * 32 is 32, so only
        // the first block of A's is ever returned.
        EXPECT_EQ(file.plainText, std::string(length / 32 * 32, 'A')) << "length " << length;
    }
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(CipherFileTest, WrongKeyIsNotDetected) {
    file.plainText = std::string(64, 'w');
    ASSERT_TRUE(file.encryptToFile(path, prompt));
    // Changes the first key byte from 00 to 10. The file stores nothing to check a key against, so
    // decryption still reports success and the caller gets other bytes.
    file.keyHex[0] = '1';
    EXPECT_TRUE(file.decryptFromFile(path, prompt));
    EXPECT_NE(file.plainText, std::string(64, 'w'));
    // The size may be below 64 because a zero byte among the wrong bytes ends its block early.
    EXPECT_LE(file.plainText.size(), 64u);
    EXPECT_TRUE(prompt.boxes.empty());
}
