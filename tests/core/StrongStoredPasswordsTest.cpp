/*
 * Checks the strong format of the stored password list on disk, from the first save through
 * locking, reopening, damage and a change of format. Opening takes two steps that share a
 * StoredPasswordsKeys object: checkStoredPasswordsPassword leaves the derived key there, then
 * unlockLoaded or loadEncryptedStoredPasswords reads the list with it. A file with a damaged
 * header, or in another format, passes the first step and is reported by the second. The tests
 * write to the folder first and call restart() afterwards, so they open what was saved and not
 * what is still in memory.
 */
#include "core/storage/StrongStoredPasswords.h"

#include <gtest/gtest.h>

#include "core/storage/ApplyBothFiles.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/storage/StoredPasswordsStore.h"
#include "core/storage/StrongFormsFile.h"
#include "tests/support/Installation.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

// The settings, files, records, prompt, keys and folder come from TestInstallation. Protected
// inheritance is enough for the tests to use them by name, because TEST_F makes each test a
// subclass of this fixture.
class StrongStoredPasswords : public ::testing::Test, protected TestInstallation {
  protected:
    // New keys at the floor, so the tests spend no half second on each.
    void SetUp() override { keys.setupParameters = kArgon2Floor; }

    // The program's first run: a list of two records, encrypted in the strong format and saved.
    void saveStrongList() {
        // One record has a comma in its second field and the other leaves that field empty, so
        // both cases go through encoding and back. The fixture keeps its own records for the
        // comparisons after a restart.
        add({{"alice", "a,b", "http://a"}, {"bob", "", "https://b"}});
        settings.encryptStoredPasswords = true;
        StoredPasswordsStore store(settings, files);
        store.records() = records;
        // The store has its own keys, which SetUp does not reach. The floor must be set before
        // establishStrongEncryption, which derives with these parameters; the damaged header test
        // counts on finding 64 MiB, 3 passes and 1 lane in the file.
        store.keys().setupParameters = kArgon2Floor;
        ASSERT_TRUE(establishStrongEncryption(settings, store.keys(), "correct horse"));
        ASSERT_TRUE(store.saveAll(prompt));
    }
    std::string formsBytes() const { return folder.read("forms.dat"); }
    void writeForms(const std::string& bytes) const { folder.write("forms.dat", bytes); }
};

// Encryption switched on with no verifier in the settings is what usesStrongKey recognizes here.
// The salt is in forms.dat instead, so a password can be checked only against that file.
TEST_F(StrongStoredPasswords, SettingsFileKeepsItsLayoutAndNoVerifier) {
    saveStrongList();
    NextStart next = restart();
    EXPECT_TRUE(usesStrongKey(next.saved));
    EXPECT_EQ(next.saved.encryptStoredPasswords, 1);
    EXPECT_TRUE(next.saved.verifierSalt.empty() && next.saved.keySalt.empty() && next.saved.ivSalt.empty());
    EXPECT_TRUE(next.saved.encryptionVerifier.empty());
    EXPECT_TRUE(hasStrongFormsHeader(formsBytes()));
}

TEST_F(StrongStoredPasswords, ListOpensWithItsPasswordOnlyAndSavesWithoutANewDerivation) {
    saveStrongList();
    NextStart next = restart();
    StoredPasswordsStore store(next.saved, next.files);
    store.start(prompt);
    ASSERT_TRUE(store.isLocked());
    // Only the case of the last letter differs. A refused password must also leave no key behind,
    // since the next step works with whatever key it finds in store.keys().
    EXPECT_FALSE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "correct horsE"));
    EXPECT_FALSE(store.keys().strongKey);
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "correct horse"));
    store.unlockLoaded(prompt);
    EXPECT_FALSE(store.isLocked());
    EXPECT_EQ(store.records(), records);
    EXPECT_TRUE(prompt.boxes.empty());

    // A save reuses the key in memory: same salt and parameters, a new nonce.
    const std::string before = formsBytes();
    // Counted after the unlock, so that the derivation made by the password check is not charged
    // to the save.
    const std::uint64_t derivations = argon2idDerivationsStarted();
    store.records().insert(store.records().end(), {{"carol", "c", "http://c"}});
    ASSERT_TRUE(store.saveAll(prompt));
    EXPECT_EQ(argon2idDerivationsStarted(), derivations);
    const std::string after = formsBytes();
    EXPECT_EQ(readStrongParameters(after)->salt, readStrongParameters(before)->salt);
    // Four 4-byte numbers and the 16-byte salt follow the header text, 4 * 4 + 16 = 32, so the
    // 12-byte nonce starts at 32. The key is the same for both saves, so an equal nonce would mean
    // two lists encrypted under one key and nonce.
    EXPECT_NE(after.substr(kStrongFormsHeader.size() + 32, 12),
              before.substr(kStrongFormsHeader.size() + 32, 12));

    // Locked, the list and its key leave memory; the password opens it again.
    ASSERT_EQ(store.lock(prompt), StoredPasswordsStore::LockOutcome::Locked);
    EXPECT_FALSE(store.keys().strongKey);
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "correct horse"));
    store.unlockLoaded(prompt);
    EXPECT_EQ(nameLogins(store.records()), (std::vector<std::string>{"alice", "bob", "carol"}));
}

// A damaged header says so; parameters beyond any setup's are named. Either way nothing is derived
// and the list stays locked, so nothing replaces the file.
TEST_F(StrongStoredPasswords, DamagedHeaderIsReportedAndKeepsTheListLocked) {
    struct Case {
        std::size_t offset;  // after the header text: 0 memory, 4 passes, 8 lanes, 12 salt length
        char value;
        std::string message;
    };
    saveStrongList();
    const std::string forms = path("forms.dat");
    // The numbers are stored low byte first. Passes 3 become 127 when byte 4 is 0x7f, above the
    // limit of 64. Memory is 65536 KiB, or 0x00010000, and 0x10 in byte 2 makes it 0x00100000,
    // which is 1048576 KiB or 1024 MiB, above the limit of 512. Salt length 16 becomes 17, which
    // no strong file has, so that case gets the general message.
    const Case cases[] = {
        {4, 0x7f,
         forms + " was not opened: it asks for 64 MiB of memory, 127 passes, 1 lane to derive its key, "
                 "more than any setup of Quillbrook Tokenwerk writes, so it is damaged or was not made "
                 "by this program."},
        {2, 0x10,
         forms + " was not opened: it asks for 1024 MiB of memory, 3 passes, 1 lane to derive its key, "
                 "more than any setup of Quillbrook Tokenwerk writes, so it is damaged or was not made "
                 "by this program."},
        {12, 0x11, "Password file has been corrupted."},
    };
    const std::string saved = formsBytes();
    for (const Case& c : cases) {
        // Each case starts from the intact bytes, so the damage does not add up from one case to
        // the next.
        std::string bytes = saved;
        bytes[kStrongFormsHeader.size() + c.offset] = c.value;
        writeForms(bytes);
        prompt.boxes.clear();
        NextStart next = restart();
        StoredPasswordsStore store(next.saved, next.files);
        store.start(prompt);
        const std::uint64_t derivations = argon2idDerivationsStarted();
        // True does not mean that the password fits, since no key was derived. It means that
        // asking for another password would not help; unlockLoaded then shows the reason in the
        // one box expected below.
        ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "correct horse"));
        EXPECT_EQ(argon2idDerivationsStarted(), derivations);
        store.unlockLoaded(prompt);
        EXPECT_TRUE(store.isLocked());
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_EQ(prompt.boxes[0].text, c.message);
        // Nothing replaced the damaged file.
        EXPECT_EQ(formsBytes(), bytes);
    }
}

TEST_F(StrongStoredPasswords, ChangedByteAfterTheHeaderFailsLikeAWrongPassword) {
    saveStrongList();
    std::string bytes = formsBytes();
    // Flips a single bit behind the header, whose parameters stay acceptable. The key is therefore
    // derived as usual and it is the contents that fail, which cannot be told from a wrong
    // password: the check returns false and keeps no key.
    bytes[bytes.size() - 20] ^= 0x04;
    writeForms(bytes);
    NextStart next = restart();
    StoredPasswordsKeys nextKeys;
    EXPECT_FALSE(checkStoredPasswordsPassword(next.saved, next.files, nextKeys, "correct horse"));
    EXPECT_FALSE(nextKeys.strongKey);
}

TEST_F(StrongStoredPasswords, AnotherFormatWhereTheStrongOneBelongsIsNeverTakenForAnEmptyList) {
    saveStrongList();
    const std::string plainBytes = encodePlainStoredPasswords(records);
    writeForms(plainBytes);
    NextStart next = restart();
    StoredPasswordsStore store(next.saved, next.files);
    store.start(prompt);
    // Without the strong header there is nothing to check a password against, so the check lets it
    // pass and loading reports the damage. Were the list opened as empty instead, the next save
    // would replace the records still in the file.
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "correct horse"));
    store.unlockLoaded(prompt);
    EXPECT_TRUE(store.isLocked());
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "Password file has been corrupted.");
    EXPECT_EQ(formsBytes(), plainBytes);
}

// With no list to open, any password is accepted and becomes the one for the new list. Once that
// list is saved, another password is refused.
TEST_F(StrongStoredPasswords, WithoutAFormsFileThePasswordStartsANewList) {
    settings.encryptStoredPasswords = true;
    ASSERT_TRUE(saveSettings(settings, files, prompt));
    NextStart next = restart();
    StoredPasswordsKeys nextKeys;
    // These keys are new, so the fixture's floor does not apply to them, and the check below
    // derives with setupParameters because no file supplies any.
    nextKeys.setupParameters = kArgon2Floor;
    StoredPasswordList nextList;
    ASSERT_TRUE(usesStrongKey(next.saved));
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, nextKeys, "new one"));
    ASSERT_TRUE(nextKeys.strongKey);
    EXPECT_EQ(nextKeys.strongKey->parameters(), kArgon2Floor);
    nextList.insert(nextList.end(), {{"x", "y", "z"}});
    ASSERT_TRUE(saveEncryptedStoredPasswords(nextList, next.saved, next.files, nextKeys, prompt));
    NextStart third = restart();
    // No setupParameters are needed here: the saved file's header brings the salt, memory, passes
    // and lanes.
    StoredPasswordsKeys thirdKeys;
    StoredPasswordList thirdList;
    EXPECT_FALSE(checkStoredPasswordsPassword(third.saved, third.files, thirdKeys, "other"));
    ASSERT_TRUE(checkStoredPasswordsPassword(third.saved, third.files, thirdKeys, "new one"));
    ASSERT_TRUE(loadEncryptedStoredPasswords(thirdList, third.saved, third.files, thirdKeys, prompt));
    EXPECT_EQ(thirdList, nextList);
}

// Moving between the formats is an Apply through the both-files-or-neither path: afterwards the
// folder opens in the new format and only in it.
TEST_F(StrongStoredPasswords, ApplyMovesBetweenTheFormats) {
    add({{"alice", "pw", "http://a"}});
    settings.encryptStoredPasswords = true;
    establishEncryption(settings, keys, "old password");
    ASSERT_EQ(writeSettingsAndList(settings, files, records, keys, true, prompt), ApplyWrite::Written);
    EXPECT_FALSE(hasStrongFormsHeader(formsBytes()));

    // This changes only the settings and keys in memory. The folder stays in the old format until
    // writeSettingsAndList replaces both files.
    ASSERT_TRUE(establishStrongEncryption(settings, keys, "new password"));
    ASSERT_EQ(writeSettingsAndList(settings, files, records, keys, true, prompt), ApplyWrite::Written);
    NextStart strong = restart();
    StoredPasswordsKeys strongKeys;
    StoredPasswordList strongList;
    EXPECT_TRUE(usesStrongKey(strong.saved));
    EXPECT_FALSE(checkStoredPasswordsPassword(strong.saved, strong.files, strongKeys, "old password"));
    ASSERT_TRUE(checkStoredPasswordsPassword(strong.saved, strong.files, strongKeys, "new password"));
    ASSERT_TRUE(loadEncryptedStoredPasswords(strongList, strong.saved, strong.files, strongKeys, prompt));
    EXPECT_EQ(strongList, records);

    // The way back gives the settings a verifier again, so usesStrongKey turns false, and
    // forms.dat has to lose its strong header in the same Apply.
    establishEncryption(settings, keys, "back again");
    ASSERT_EQ(writeSettingsAndList(settings, files, records, keys, true, prompt), ApplyWrite::Written);
    NextStart compatible = restart();
    StoredPasswordsKeys compatibleKeys;
    StoredPasswordList compatibleList;
    EXPECT_FALSE(usesStrongKey(compatible.saved));
    EXPECT_FALSE(hasStrongFormsHeader(formsBytes()));
    ASSERT_TRUE(
        checkStoredPasswordsPassword(compatible.saved, compatible.files, compatibleKeys, "back again"));
    ASSERT_TRUE(loadEncryptedStoredPasswords(compatibleList, compatible.saved, compatible.files,
                                             compatibleKeys, prompt));
    EXPECT_EQ(compatibleList, records);
    EXPECT_TRUE(prompt.boxes.empty());
}

}  // namespace
