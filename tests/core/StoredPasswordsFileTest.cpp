/*
 * Exercises saving, loading and importing the stored password list in its two layouts: a plain one
 * with a header, a count and length-prefixed strings, and an encrypted one whose comma-separated
 * text is padded with spaces to 32-byte blocks. Tests write through a temporary installation and
 * read the result back, often through separate objects, or plant damaged bytes as forms.dat and
 * check how they are refused. State passes between calls in the DataFiles object: a load that
 * cannot use the file sets formsFileUnread, and the next save then makes a backup before replacing
 * the file. Load and save therefore have to share that object.
 */
#include "core/storage/StoredPasswordsFile.h"

#include <gtest/gtest.h>

#include "core/storage/CipherFile.h"
#include "tests/support/Installation.h"

namespace {

// Key and vector are 64 hex digits each, so 32 bytes; the encrypted file grows in blocks of 32
// bytes too.
const std::string kKey = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
const std::string kIv = "1F1E1D1C1B1A191817161514131211100F0E0D0C0B0A09080706050403020100";

// An installation with the list's key and vector in memory.
struct KeyedInstallation : TestInstallation {
    KeyedInstallation() { keys.setCompatible(kKey, kIv); }
    // Decrypts with the fixed key, not with whatever the keys member holds, so it suits only files
    // saved under kKey and kIv. The text comes back with its padding spaces, which lets tests
    // check the padding as well.
    std::string decryptedForms() {
        CipherFile cipher;
        cipher.keyHex = kKey;
        cipher.ivHex = kIv;
        EXPECT_TRUE(cipher.decryptFromFile(folder / "forms.dat", prompt));
        return cipher.plainText;
    }
};

// Builds the plain layout independently of the code under test: header, 32-bit count, then three
// length-prefixed strings per record. Comparing against it catches a change of layout that a save
// followed by a load would hide.
std::string plainFile(const std::vector<StoredPassword>& records) {
    std::string bytes = std::string(kFormsHeader) + le32(static_cast<std::int32_t>(records.size()));
    for (const StoredPassword& r : records) bytes += lestr(r.nameLogin) + lestr(r.password) + lestr(r.url);
    return bytes;
}

// Settings and data files of a second program run on the same folder, and the key it has in memory.
struct Reader {
    SavedSettings saved;
    DataFiles files;
};
// Only the folder is set, which is enough for the encrypted load to find forms.dat. The plain load
// goes by formsFilePath, so a test that uses it must set that path too.
Reader readerOf(const TempFolder& folder) {
    Reader reader;
    reader.files.installFolder = folder.path();
    return reader;
}
StoredPasswordsKeys readerKeys() {
    StoredPasswordsKeys keys;
    keys.setCompatible(kKey, kIv);
    return keys;
}

// The empty password in the second record makes sure that an empty field keeps its place in both
// layouts.
const std::vector<StoredPassword> kTwo = {{"a", "b", "c"}, {"d", "", "f"}};

}  // namespace

TEST(StoredPasswordsFile, EmptyListsInBothFormats) {
    KeyedInstallation install;
    ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                         install.prompt));
    EXPECT_EQ(install.folder.read("forms.dat"), std::string(kFormsHeader) + le32(0));

    ASSERT_TRUE(saveEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                             install.prompt));
    EXPECT_EQ(install.folder.read("forms.dat").size(), 32u);
    // Even an empty list takes a whole block: the two characters "0," and 30 spaces make 32.
    EXPECT_EQ(install.decryptedForms(), "0," + std::string(30, ' '));
}

TEST(StoredPasswordsFile, RecordsInBothFormats) {
    KeyedInstallation install;
    install.add(kTwo);
    ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                         install.prompt));
    EXPECT_EQ(install.folder.read("forms.dat"), plainFile(kTwo));

    ASSERT_TRUE(saveEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                             install.prompt));
    // The text has 13 characters up to its last comma, so 19 spaces fill the block. The empty
    // password shows as two commas in a row.
    EXPECT_EQ(install.decryptedForms(), "2,a,b,c,d,,f," + std::string(19, ' '));

    Reader reader = readerOf(install.folder);

    StoredPasswordList readerList;
    ASSERT_TRUE(
        loadEncryptedStoredPasswords(readerList, reader.saved, reader.files, readerKeys(), install.prompt));
    EXPECT_EQ(readerList, kTwo);
    EXPECT_EQ(static_cast<std::int32_t>(readerList.size()), 2);
}

TEST(StoredPasswordsFile, PlainStartUpLoadGivesTheSameRecords) {
    KeyedInstallation writer;
    // The records cover a record of empty strings only, bytes outside ASCII, and a length of 300,
    // which does not fit in a single byte of the length prefix.
    writer.add(
        {{"alice", "pa ss", "http://a.example/"}, {"", "", ""}, {"\xE9t\xE9", std::string(300, 'x'), "u"}});
    ASSERT_TRUE(
        savePlainStoredPasswords(writer.records, writer.files, writer.files.formsFilePath, writer.prompt));

    KeyedInstallation reader;
    reader.folder.write("forms.dat", writer.folder.read("forms.dat"));
    ASSERT_TRUE(loadPlainStoredPasswords(reader.records, reader.files, reader.prompt));
    EXPECT_EQ(reader.records, writer.records);
    EXPECT_EQ(static_cast<std::int32_t>(reader.records.size()), 3);
    EXPECT_TRUE(reader.prompt.boxes.empty());
}

TEST(StoredPasswordsFile, FieldsWithCommasComeBackWhole) {
    KeyedInstallation install;
    // Commas would split these fields if they were written bare, and some also hold 0x01, the byte
    // used for quoting. Both kinds have to survive together, at the start, in the middle and at
    // the end of a field.
    const std::vector<StoredPassword> tricky = {
        {"smith, john", "a,b,,c", ","}, {"\x01quoted\x01", "x\x01,y", "plain"}, {"", "end,", "\x01"}};
    install.add(tricky);
    ASSERT_TRUE(saveEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                             install.prompt));
    Reader reader = readerOf(install.folder);
    StoredPasswordList readerList;
    ASSERT_TRUE(
        loadEncryptedStoredPasswords(readerList, reader.saved, reader.files, readerKeys(), install.prompt));
    EXPECT_EQ(readerList, tricky);
}

TEST(StoredPasswordsFile, TextWithoutCommasInFieldsIsThePlainCommaSeparatedForm) {
    std::vector<StoredPassword> records;
    // Three trailing spaces are accepted although they do not fill a block: the decoder does not
    // insist on the exact amount of padding.
    ASSERT_TRUE(decodeStoredPasswordsText("2,a,b,c,d,,f,   ", records));
    EXPECT_EQ(records, kTwo);
    // Fields that merely contain quotes of the usual kind are left as they are.
    StoredPasswordList list;
    list.insert(list.end(), {{"\"q\"", "it's", "x"}});
    // The encoder returns the text without padding, so the filling up to a block happens later, on
    // the way to the encrypted file.
    EXPECT_EQ(encodeStoredPasswordsText(list), "1,\"q\",it's,x,");
}

// The texts fail for different reasons: no count, a count with other characters in it, a negative
// one, one too large for 32 bits, fields beyond those counted, and something other than spaces at
// the end. The run of spaces after "0," is longer than the 30 that would fill its block, so it
// cannot be padding either.
TEST(StoredPasswordsFile, TextTheWriterCannotHaveProducedIsRefused) {
    // The writer always puts the count and its comma first, and nothing but the padding of the last
    // block after the last field.
    for (const char* text : {"", "   ", "x,", "1x,a,b,c,", "-1,", "999999999999,a,b,c,", "0,a,", "1,a,b,c,d,",
                             "0,                                ", "1,a,b,c,   x"}) {
        std::vector<StoredPassword> records;
        EXPECT_FALSE(decodeStoredPasswordsText(text, records)) << text;
    }
}

TEST(StoredPasswordsFile, DecryptedTextWhoseRecordsEndEarlyIsDamaged) {
    // Every record the count announces ends with its three commas; only spaces may follow.
    struct Case {
        std::string text;
        std::vector<StoredPassword> records;
    };
    // A count may have a space and a plus sign before it, and the padding may be missing
    // altogether. These texts must pass, so that the refusals below are due to the missing ends
    // and not to a stricter reading of the count.
    for (const Case& c : {Case{"0,", {}}, Case{" +1,a,b,c,", {{"a", "b", "c"}}},
                          Case{"2,a,b,c,d,,f," + std::string(19, ' '), {{"a", "b", "c"}, {"d", "", "f"}}}}) {
        std::vector<StoredPassword> records;
        ASSERT_TRUE(decodeStoredPasswordsText(c.text, records)) << c.text;
        EXPECT_EQ(records, c.records) << c.text;
    }
    // The closing comma is what proves a field complete. Without it "1,a,b,c" might be a longer
    // field cut off, and in the last text the 19 spaces could belong to the field that starts with
    // f.
    for (const std::string& text : {std::string("2,a,b,c,"), std::string("1,a,b"), std::string("1,a,b,c"),
                                    "2,a,b,c,d,,f" + std::string(19, ' ')}) {
        std::vector<StoredPassword> records;
        EXPECT_FALSE(decodeStoredPasswordsText(text, records)) << text;
    }
}

TEST(StoredPasswordsFile, FieldsBeginningWithTheQuoteByteAreReadAsWrittenInEveryPosition) {
    // Text written exactly as described, without quoting, whose fields begin (and end) with 0x01.
    const std::vector<std::string> oddFields = {"\x01", "\x01a\x01", "\x01a", "\x01\x01", "\x01a\x01b\x01"};
    for (const std::string& odd : oddFields) {
        // Six positions cover each field of two records, so a misread field would also show up as
        // a shift in those that follow it.
        for (int position = 0; position < 6; ++position) {
            std::vector<std::string> fields = {"n1", "p1", "u1", "n2", "p2", "u2"};
            fields[position] = odd;
            std::string text = "2,";
            for (const std::string& field : fields) text += field + ",";
            // The text is about 20 characters long here, so this fills it to exactly one block. At
            // a multiple of 32 the expression would add a whole block of spaces, which is more
            // padding than the decoder accepts.
            text.append(32 - text.size() % 32, ' ');
            std::vector<StoredPassword> records;
            ASSERT_TRUE(decodeStoredPasswordsText(text, records)) << position;
            const std::vector<StoredPassword> expected = {{fields[0], fields[1], fields[2]},
                                                          {fields[3], fields[4], fields[5]}};
            EXPECT_EQ(records, expected) << "field " << position;
        }
    }
    // Two plain fields that together look like one quoted field holding a comma.
    std::vector<StoredPassword> records;
    // Taken as a quoted field, the start would be a single comma, leaving only two fields for a
    // record that needs three. Read plainly, the text gives exactly the three fields that the
    // count of 1 calls for.
    ASSERT_TRUE(decodeStoredPasswordsText("1,\x01,\x01,c,", records));
    EXPECT_EQ(records, (std::vector<StoredPassword>{{"\x01", "\x01", "c"}}));
}

// Runs damaged files through the three readers and checks which message each gives. The start-up
// load has one message for whatever is wrong, while the imports tell a wrong format from a damaged
// file and name the damage.
TEST(StoredPasswordsFile, WrongHeadersAndLayouts) {
    std::string changed = plainFile(kTwo);
    changed[3] = 'q';
    struct Case {
        const char* label;
        std::string bytes;
        int mode;             // 0 start-up, 1 import, 2 headerless import
        std::string message;  // an import file's damage is told after its path
    };
    const std::string damaged = " is damaged: ";
    const std::string nothing = ". Nothing was imported.";
    // The count is checked against the bytes left before records are read. A record needs at least
    // three 4-byte lengths, so 12 bytes: cut to 50 bytes, the file has 50 - 35 - 4 = 11 left for 2
    // records, which need 24. The headerless file with a string length of -1 has exactly 12 bytes
    // after its count of 1, so it passes this check and fails inside the record instead.
    for (const Case& c :
         {Case{"start-up, header changed", changed, 0, kCorruptedFormsMessage},
          Case{"import, header changed", changed, 1, kWrongFormatMessage},
          Case{"headerless import of a file with header", plainFile(kTwo), 2, kWrongFormatMessage},
          Case{"import of a headerless file", plainFile(kTwo).substr(35), 1, kWrongFormatMessage},
          Case{"cut short", plainFile(kTwo).substr(0, 50), 1,
               damaged + "it claims 2 records, more than the rest of the file can hold" + nothing},
          Case{"count beyond the file", std::string(kFormsHeader) + le32(1000000), 0, kCorruptedFormsMessage},
          Case{"import, count beyond the file", std::string(kFormsHeader) + le32(1000000), 1,
               damaged + "it claims 1000000 records, more than the rest of the file can hold" + nothing},
          Case{"headerless import, count beyond the file", le32(0x7fffffff) + lestr("a"), 2,
               damaged + "it claims 2147483647 records, more than the rest of the file can hold" + nothing},
          Case{"negative count", std::string(kFormsHeader) + le32(-4), 1,
               damaged + "its record count is negative (-4)" + nothing},
          Case{"import ending in its count", std::string(kFormsHeader) + "\x01\x00", 1,
               damaged + "it ends before its record count" + nothing},
          Case{"headerless, negative string length", le32(1) + le32(-1) + std::string(8, '\0'), 2,
               damaged + "it ends inside record 1 of 1" + nothing},
          Case{"start-up, negative string length",
               std::string(kFormsHeader) + le32(1) + le32(-1) + std::string(8, '\0'), 0,
               kCorruptedFormsMessage}}) {
        KeyedInstallation install;
        // A record already in the list shows that a failed load neither adds to the list nor
        // clears it.
        install.add({{"kept", "as", "it was"}});
        install.folder.write("in.dat", c.bytes);
        const auto path = install.folder / "in.dat";
        install.files.formsFilePath = path;  // what the start-up load reads as forms.dat
        const bool loaded = c.mode == 2 ? importVersion1StoredPasswords(install.records, path, install.prompt)
                            : c.mode == 1
                                ? importPlainStoredPasswords(install.records, path, install.prompt)
                                : loadPlainStoredPasswords(install.records, install.files, install.prompt);
        EXPECT_FALSE(loaded) << c.label;
        ASSERT_EQ(install.prompt.boxes.size(), 1u) << c.label;
        // Only damage messages begin with the file's path; the fixed messages are compared as they
        // stand.
        const std::string named = c.message.starts_with(damaged) ? path.string() + c.message : c.message;
        EXPECT_EQ(install.prompt.boxes[0].text, named) << c.label;
        EXPECT_EQ(install.prompt.boxes[0].caption, "Error");
        EXPECT_EQ(install.records.size(), 1u) << c.label << ": nothing appended";
    }
}

TEST(StoredPasswordsFile, TruncatedFilesAtEveryLengthAreRefused) {
    const std::string full = plainFile({{"name", "password", "url"}, {"n2", "p2", "u2"}});
    // The header takes 35 bytes and the decoder gets only what follows it, so the prefixes run
    // from one byte up to one byte short of the whole. The count and the length prefixes are what
    // make each cut noticeable, even a cut between two records.
    for (std::size_t length = 36; length < full.size(); ++length) {
        std::vector<StoredPassword> records;
        EXPECT_FALSE(decodePlainRecords(std::string_view(full).substr(35, length - 35), records)) << length;
    }
}

// After a failed load the list in memory is empty, so a plain save would wipe out the only copy of
// the records. The flag set by the load makes the save put the old bytes into a forms.dat.bak-
// file first. With the settings file missing this applies even to a well-formed list.
TEST(StoredPasswordsFile, AnUnreadFormsFileIsKeptAsideBeforeItIsReplaced) {
    struct Case {
        const char* label;
        bool settingsMissing;
        std::string bytes;
    };
    std::string corrupt = plainFile(kTwo);
    corrupt[0] = '!';
    for (const Case& c :
         {Case{"settings file missing", true, plainFile(kTwo)}, Case{"corrupt header", false, corrupt}}) {
        KeyedInstallation install;
        install.files.settingsFileMissing = c.settingsMissing;
        install.folder.write("forms.dat", c.bytes);
        EXPECT_FALSE(loadPlainStoredPasswords(install.records, install.files, install.prompt));
        EXPECT_TRUE(install.records.empty()) << c.label;
        EXPECT_TRUE(install.files.formsFileUnread) << c.label;

        ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                             install.prompt));
        const auto kept = install.folder.filesStartingWith("forms.dat.bak-");
        ASSERT_EQ(kept.size(), 1u) << c.label;
        EXPECT_EQ(TempFolder::readFile(kept[0]), c.bytes) << c.label;
        // The save clears the flag, so the file it has just written is not taken for an unread one
        // next time.
        EXPECT_FALSE(install.files.formsFileUnread);
    }
}

// The encrypted load must recognise the other layout as unusable and leave it alone. Saving the
// empty list afterwards still succeeds, but only with a backup of the plain file beside it.
TEST(StoredPasswordsFile, APlainFileWhereTheEncryptedOneBelongsIsNotRead) {
    KeyedInstallation install;
    install.folder.write("forms.dat", plainFile(kTwo));
    EXPECT_FALSE(loadEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                              install.prompt));
    EXPECT_TRUE(install.files.formsFileUnread);
    ASSERT_EQ(install.prompt.boxes.size(), 1u);
    EXPECT_EQ(install.prompt.boxes[0].text, kCorruptedFormsMessage);
    ASSERT_TRUE(saveEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                             install.prompt));
    EXPECT_EQ(install.folder.filesStartingWith("forms.dat.bak-").size(), 1u);
}

// A load that finds no file returns false just as a damaged one does. Callers tell them apart by
// the flag and the message: here neither is set, so a first save has nothing to keep aside.
TEST(StoredPasswordsFile, MissingFilesAreNoError) {
    KeyedInstallation install;
    EXPECT_FALSE(loadPlainStoredPasswords(install.records, install.files, install.prompt));
    EXPECT_FALSE(loadEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                              install.prompt));
    EXPECT_FALSE(importVersion1StoredPasswords(install.records, install.folder / "none.dat", install.prompt));
    EXPECT_TRUE(install.prompt.boxes.empty());
    EXPECT_FALSE(install.files.formsFileUnread);
}

TEST(StoredPasswordsFile, AFileTheRightKeyCannotHaveProducedIsCorruptedNeverEmpty) {
    const std::string otherKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F00112233445566778899AABBCCDDEEFF";
    KeyedInstallation written;
    written.add(kTwo);
    // Replaces the key set by the constructor, so this file is well formed but unreadable under
    // kKey.
    written.keys.setCompatible(otherKey, kIv);
    ASSERT_TRUE(saveEncryptedStoredPasswords(written.records, written.settings, written.files, written.keys,
                                             written.prompt));
    const std::string anotherKeysFile = written.folder.read("forms.dat");

    KeyedInstallation right;
    right.add(kTwo);
    ASSERT_TRUE(
        saveEncryptedStoredPasswords(right.records, right.settings, right.files, right.keys, right.prompt));
    const std::string goodFile = right.folder.read("forms.dat");
    // Ten records of several blocks, as a cut at a block boundary leaves them: whole blocks, no tail.
    KeyedInstallation ten;
    // The text has 3 + 10 * 20 = 203 characters, so the file takes 7 blocks. Dropping the last one
    // leaves 192 characters, which end inside the tenth record. The size is still a multiple of
    // 32, so only the count and the missing commas can give the cut away.
    for (int i = 0; i < 10; ++i)
        ten.add({{"name" + std::to_string(i), "password" + std::to_string(i), "url"}});
    ASSERT_TRUE(saveEncryptedStoredPasswords(ten.records, ten.settings, ten.files, ten.keys, ten.prompt));
    const std::string tenRecordsFile = ten.folder.read("forms.dat");
    ASSERT_GT(tenRecordsFile.size(), 64u);

    std::string random(96, '\0');
    std::uint32_t state = 12345;
    // A generator with a fixed start gives the same bytes on each run, so a failure can be
    // repeated. Unsigned arithmetic wraps by definition, and the top byte is taken because the low
    // bits of such a generator repeat quickly.
    for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    // A zero byte inside the text, which only a foreign writer can have put there.
    CipherFile zeroWriter;
    zeroWriter.keyHex = kKey;
    zeroWriter.ivHex = kIv;
    // The length is given because the literal would otherwise end at its zero byte, after five
    // characters.
    zeroWriter.plainText = std::string("1,a,b\0c,", 8);
    ASSERT_TRUE(zeroWriter.encryptToFile(right.folder / "zero.dat", right.prompt));

    struct Case {
        const char* label;
        std::string bytes;
    };
    // An empty file belongs here, unlike a missing one: it exists, so it is reported and kept.
    // Adding 7 bytes to a file of one block gives 39, which is no multiple of 32 and stands for a
    // cut inside a later block.
    for (const Case& c :
         {Case{"another key's file", anotherKeysFile}, Case{"random bytes", random},
          Case{"cut below one block", goodFile.substr(0, 20)},
          Case{"cut at a block boundary", tenRecordsFile.substr(0, 32)},
          Case{"cut at the last block boundary", tenRecordsFile.substr(0, tenRecordsFile.size() - 32)},
          Case{"cut inside the last block", goodFile + goodFile.substr(0, 7)}, Case{"empty file", ""},
          Case{"a zero byte in the text", right.folder.read("zero.dat")}}) {
        KeyedInstallation install;
        install.folder.write("forms.dat", c.bytes);
        EXPECT_FALSE(loadEncryptedStoredPasswords(install.records, install.settings, install.files,
                                                  install.keys, install.prompt))
            << c.label;
        ASSERT_EQ(install.prompt.boxes.size(), 1u) << c.label;
        EXPECT_EQ(install.prompt.boxes[0].text, kCorruptedFormsMessage) << c.label;
        EXPECT_TRUE(install.records.empty()) << c.label;
        EXPECT_TRUE(install.files.formsFileUnread) << c.label;

        // The next save keeps the unread file first.
        install.add({{"new", "record", ""}});
        ASSERT_TRUE(saveEncryptedStoredPasswords(install.records, install.settings, install.files,
                                                 install.keys, install.prompt))
            << c.label;
        const auto kept = install.folder.filesStartingWith("forms.dat.bak-");
        ASSERT_EQ(kept.size(), 1u) << c.label;
        EXPECT_EQ(TempFolder::readFile(kept[0]), c.bytes) << c.label;
    }
}

// Extra bytes do not make the load fail, and the user sees no message. They would still be lost
// when the file is rewritten, so the first save backs up the whole file, tail included.
TEST(StoredPasswordsFile, BytesAfterTheLastPlainRecordAreKeptAsideBeforeTheFirstSave) {
    KeyedInstallation install;
    const std::string withTail = plainFile(kTwo) + "left over";
    install.folder.write("forms.dat", withTail);
    ASSERT_TRUE(loadPlainStoredPasswords(install.records, install.files, install.prompt));
    EXPECT_EQ(install.records, kTwo);
    // The flag stays false because the records were read, so the backup below cannot depend on
    // formsFileUnread alone.
    EXPECT_FALSE(install.files.formsFileUnread);
    EXPECT_TRUE(install.prompt.boxes.empty());

    ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                         install.prompt));
    const auto kept = install.folder.filesStartingWith("forms.dat.bak-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TempFolder::readFile(kept[0]), withTail);
    EXPECT_EQ(install.folder.read("forms.dat"), plainFile(kTwo));
    // The file no longer has a tail after the first save, so a second save must not produce
    // another backup.
    ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                         install.prompt));
    EXPECT_EQ(install.folder.filesStartingWith("forms.dat.bak-").size(), 1u) << "kept once";
}

TEST(StoredPasswordsFile, AZeroByteInAFieldNeverReachesTheEncryptedList) {
    KeyedInstallation install;
    install.add(kTwo);
    ASSERT_TRUE(saveEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                             install.prompt));
    const std::string before = install.folder.read("forms.dat");

    // The explicit length of 5 keeps the zero byte and the two characters after it in the
    // password.
    install.add({{"x", std::string("pa\0ss", 5), "y"}});
    EXPECT_FALSE(saveEncryptedStoredPasswords(install.records, install.settings, install.files, install.keys,
                                              install.prompt));
    ASSERT_EQ(install.prompt.boxes.size(), 1u);
    // rfind from position 0 matches only at the start of the message. Records are counted from 1
    // there: two from kTwo come first, so the new one is number 3.
    EXPECT_EQ(install.prompt.boxes[0].text.rfind("Record 3 holds a zero byte in its password", 0), 0u)
        << install.prompt.boxes[0].text;
    // The refusal has to come before the file is touched, so the earlier list is still there byte
    // for byte.
    EXPECT_EQ(install.folder.read("forms.dat"), before);

    // The plain layout stores lengths, so it holds the byte and reads it back.
    ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                         install.prompt));
    Reader reader = readerOf(install.folder);
    StoredPasswordList readerList;
    // The plain load reads from this path, which readerOf leaves unset.
    reader.files.formsFilePath = install.folder / "forms.dat";
    ASSERT_TRUE(loadPlainStoredPasswords(readerList, reader.files, install.prompt));
    EXPECT_EQ(readerList, install.records);
}

TEST(StoredPasswordsFile, SizesOnDiskAreKnownBeforeWritingAndTheLimitIsKept) {
    KeyedInstallation install;
    // The literal is split after \x01 because b is a hex digit and would otherwise become part of
    // the escape. The record has a comma in one field and the quote byte in another, so the size
    // has to allow for quoting.
    install.add({{"smith, john",
                  "a\x01"
                  "b",
                  "x"},
                 {"", "", ""},
                 {std::string(40, 'n'), "p", "u"}});
    EXPECT_EQ(plainStoredPasswordsSize(install.records), encodePlainStoredPasswords(install.records).size());
    const std::size_t text = encodeStoredPasswordsText(install.records).size();
    // Rounds up to whole blocks: 33 characters give (33 + 31) / 32 * 32 = 64, while exactly 32
    // stay at 32.
    EXPECT_EQ(encryptedStoredPasswordsSize(install.records), (text + 31) / 32 * 32);

    ASSERT_TRUE(savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath,
                                         install.prompt));
    const std::string before = install.folder.read("forms.dat");
    install.disk.fileLimit = 100;
    // This one field is as long as the whole limit, so both layouts are bound to exceed it.
    install.add({{std::string(100, 'z'), "", ""}});
    const bool plainSaved =
        savePlainStoredPasswords(install.records, install.files, install.files.formsFilePath, install.prompt);
    const bool encryptedSaved = saveEncryptedStoredPasswords(install.records, install.settings, install.files,
                                                             install.keys, install.prompt);
    // The results are held in variables so that the limit is set to 0 before the checks, where a
    // failed ASSERT would leave the test early.
    install.disk.fileLimit = 0;
    EXPECT_FALSE(plainSaved);
    EXPECT_FALSE(encryptedSaved);
    ASSERT_EQ(install.prompt.boxes.size(), 2u);
    EXPECT_NE(install.prompt.boxes[0].text.find(" MB, more than the "), std::string::npos)
        << install.prompt.boxes[0].text;
    // Neither refused save may have changed the file, so the size must be checked before the old
    // contents are replaced.
    EXPECT_EQ(install.folder.read("forms.dat"), before);
}
