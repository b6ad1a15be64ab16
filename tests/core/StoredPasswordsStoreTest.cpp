/*
 * Exercises the store that holds the records, their lock state and their keys, against real files
 * in a test folder. A list is filled in memory, saved or locked to disk, and in several tests read
 * back by the same store or by a second one built after a restart. Opening an encrypted list takes
 * two steps in order: the password check fills the keys, then the records are read with them.
 * Failures are provoked by putting a directory where settings.dat or forms.dat belongs, and the
 * tests then look at what stayed in memory and on disk.
 */
#include "core/storage/StoredPasswordsStore.h"

#include <gtest/gtest.h>

#include "core/storage/ApplyBothFiles.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/Installation.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

// An installation whose list is kept by the store, and its key with it.
struct StoreInstallation : TestInstallation {
    // Base parts are constructed before members, so settings and files already exist when the
    // store is built from them.
    StoredPasswordsStore store{settings, files};

    // Changes the settings and keys in memory; the list on disk is encrypted only when a later
    // saveAll or lock writes it.
    void encrypt(std::string_view password) {
        settings.encryptStoredPasswords = true;
        establishEncryption(settings, store.keys(), password);
    }
    void add(const std::string& name) { store.records().push_back({name, "pw-" + name, "http://" + name}); }
};

}  // namespace

TEST(StoredPasswordsStore, APlainListStartsUnlockedAndLoaded) {
    StoreInstallation first;
    first.add("alice");
    ASSERT_TRUE(first.store.saveAll(first.prompt));

    NextStart next = first.restart();
    StoredPasswordsStore store(next.saved, next.files);
    // A true result means the records can be used at once, with no password step in between.
    EXPECT_TRUE(store.start(first.prompt));
    EXPECT_EQ(store.lockState(), LockState::Unlocked);
    EXPECT_EQ(store.keys().format, ListFormat::Plain);
    EXPECT_EQ(nameLogins(store.records()), std::vector<std::string>{"alice"});
}

TEST(StoredPasswordsStore, AnEncryptedListStartsLockedAndOpensWithItsPassword) {
    StoreInstallation first;
    first.encrypt("pass phrase");
    first.add("alice");
    first.add("bob, jr.");
    ASSERT_TRUE(first.store.saveAll(first.prompt));
    EXPECT_EQ(first.folder.read("forms.dat").size() % 32, 0u);

    NextStart next = first.restart();
    StoredPasswordsStore store(next.saved, next.files);
    // False means a password is still wanted: the store is locked and its records stay empty until
    // unlockLoaded.
    EXPECT_FALSE(store.start(first.prompt));
    EXPECT_TRUE(store.isLocked());
    EXPECT_EQ(static_cast<std::int32_t>(store.records().size()), 0);

    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "pass phrase"));
    // unlockLoaded takes no password, so it depends on the check above having put the key into
    // store.keys().
    store.unlockLoaded(first.prompt);
    EXPECT_FALSE(store.isLocked());
    EXPECT_EQ(nameLogins(store.records()), (std::vector<std::string>{"alice", "bob, jr."}));
    EXPECT_EQ(static_cast<std::int32_t>(store.records().size()), 2);
}

TEST(StoredPasswordsStore, LockRefusesWithoutEncryptionOrRecords) {
    StoreInstallation install;
    install.add("alice");
    EXPECT_EQ(install.store.lock(install.prompt), StoredPasswordsStore::LockOutcome::EncryptionOff);
    // Asserted rather than expected, so that the test stops before boxes[0] is read from an empty
    // list.
    ASSERT_EQ(install.prompt.boxes.size(), 1u);
    EXPECT_EQ(install.prompt.boxes[0].text, kLockNeedsEncryptionMessage);
    EXPECT_EQ(install.prompt.boxes[0].caption, "Quillbrook Tokenwerk");

    // The reverse case: encryption is on but there is no record to lock, and the refusal leaves
    // the store unlocked.
    StoreInstallation empty;
    empty.encrypt("x");
    EXPECT_EQ(empty.store.lock(empty.prompt), StoredPasswordsStore::LockOutcome::ListEmpty);
    EXPECT_EQ(empty.prompt.boxes.at(0).text, kLockEmptyListMessage);
    EXPECT_FALSE(empty.store.isLocked());
}

TEST(StoredPasswordsStore, LockingSavesThenEmptiesAndLaterSavesKeepTheRecords) {
    StoreInstallation install;
    install.encrypt("pw");
    install.add("alice");
    ASSERT_EQ(install.store.lock(install.prompt), StoredPasswordsStore::LockOutcome::Locked);
    EXPECT_TRUE(install.store.isLocked());
    EXPECT_TRUE(install.store.records().empty());
    EXPECT_EQ(static_cast<std::int32_t>(install.store.records().size()), 0);
    const std::string onDisk = install.folder.read("forms.dat");
    ASSERT_EQ(onDisk.size(), 32u);

    // Saving while locked must not replace the records with the empty list in memory.
    ASSERT_TRUE(install.store.saveAll(install.prompt));
    EXPECT_EQ(install.folder.read("forms.dat"), onDisk);

    // The lock wiped the key: the password gives it again.
    EXPECT_TRUE(install.store.keys().compatibleKey().empty());
    EXPECT_TRUE(install.store.keys().compatibleIv().empty());
    ASSERT_TRUE(checkStoredPasswordsPassword(install.settings, install.files, install.store.keys(), "pw"));
    install.store.unlockLoaded(install.prompt);
    EXPECT_EQ(nameLogins(install.store.records()), std::vector<std::string>{"alice"});
}

TEST(StoredPasswordsStore, AFailedSaveLeavesTheListUnlockedInMemory) {
    StoreInstallation install;
    install.encrypt("pw");
    install.add("alice");
    std::filesystem::create_directory(install.folder / "forms.dat");  // cannot be replaced by a file
    // The list may be emptied only after a save that worked; with the write refused, memory holds
    // the one copy of alice.
    EXPECT_EQ(install.store.lock(install.prompt), StoredPasswordsStore::LockOutcome::SaveFailed);
    EXPECT_FALSE(install.store.isLocked());
    EXPECT_EQ(nameLogins(install.store.records()), std::vector<std::string>{"alice"});
    ASSERT_FALSE(install.prompt.boxes.empty());
    EXPECT_NE(install.prompt.boxes.back().text.find("not a regular file"), std::string::npos);
}

TEST(StoredPasswordsStore, KeyMaterialOnDiskMatchesOnlyTheMaterialInMemory) {
    StoreInstallation install;
    install.encrypt("pw");
    ASSERT_TRUE(install.store.saveAll(install.prompt));
    EXPECT_TRUE(keyMaterialOnDiskMatches(install.settings, install.files));

    // Each entry alters a single field, so a field left out of the comparison shows up as exactly
    // one failing index.
    const std::function<void(SavedSettings&)> changes[] = {
        [](SavedSettings& s) { s.encryptStoredPasswords = false; },
        [](SavedSettings& s) { s.verifierSalt = "1Aa1Aa"; },
        [](SavedSettings& s) { s.keySalt = "1Aa1Aa"; },
        [](SavedSettings& s) { s.ivSalt = "1Aa1Aa"; },
        [](SavedSettings& s) { s.encryptionVerifier[0] ^= 1; },
        [](SavedSettings& s) { ++s.verifierSeed; },
        [](SavedSettings& s) { ++s.keySeed; },
        [](SavedSettings& s) { ++s.ivSeed; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Every change starts from a fresh copy; otherwise the first difference would hide whether
        // the later ones are noticed.
        SavedSettings changed = install.settings;
        changes[i](changed);
        EXPECT_FALSE(keyMaterialOnDiskMatches(changed, install.files)) << "change " << i;
    }

    // Other fields are not key material.
    SavedSettings moved = install.settings;
    moved.windowLeft += 5;
    moved.passwordLength = 30;
    EXPECT_TRUE(keyMaterialOnDiskMatches(moved, install.files));

    // Without settings.dat there is nothing to compare with, which counts as no match, even for
    // unchanged settings.
    std::filesystem::remove(install.folder / "settings.dat");
    EXPECT_FALSE(keyMaterialOnDiskMatches(install.settings, install.files));
}

TEST(StoredPasswordsStore, AFailedSettingsSaveStillWritesAPlainList) {
    StoreInstallation install;
    install.add("alice");
    std::filesystem::create_directory(install.folder / "settings.dat");  // cannot be replaced by a file
    // The result covers both files: it is false because of settings.dat, although forms.dat is
    // written, as the reader below shows.
    EXPECT_FALSE(install.store.saveAll(install.prompt));
    DataFiles reader;
    reader.formsFilePath = install.folder / "forms.dat";
    StoredPasswordList readerList;
    RecordingPrompt quiet;
    // A plain list needs nothing from settings.dat to be read, so writing it beside a failed
    // settings save loses nothing.
    ASSERT_TRUE(loadPlainStoredPasswords(readerList, reader, quiet));
    EXPECT_EQ(nameLogins(readerList), std::vector<std::string>{"alice"});
}

TEST(StoredPasswordsStore, AFailedSettingsSaveHoldsBackAListEncryptedUnderNewMaterial) {
    StoreInstallation install;
    install.encrypt("old");
    install.add("alice");
    ASSERT_TRUE(install.store.saveAll(install.prompt));
    const std::string oldList = install.folder.read("forms.dat");
    const std::string oldSettings = install.folder.read("settings.dat");

    // The new material never reached the disk: a list encrypted with it could not be opened.
    establishEncryption(install.settings, install.store.keys(), "new");
    install.add("bob");
    // The file has to go first, since a directory cannot be created under a name that a file still
    // holds.
    std::filesystem::remove(install.folder / "settings.dat");
    std::filesystem::create_directory(install.folder / "settings.dat");
    EXPECT_FALSE(install.store.saveAll(install.prompt));
    EXPECT_EQ(install.folder.read("forms.dat"), oldList);
}

TEST(StoredPasswordsStore, ASaveFirstPutsInPlaceTheListAnApplyCouldNotReplace) {
    StoreInstallation first;
    first.encrypt("old words");
    first.add("alice");
    ASSERT_TRUE(first.store.saveAll(first.prompt));

    // Apply's new password reaches settings.dat, but forms.dat is in the way at that moment.
    establishEncryption(first.settings, first.store.keys(), "new words");
    const std::filesystem::path forms = first.folder / "forms.dat";
    // Runs after settings.dat is replaced and before forms.dat is. The inner directory makes the
    // obstacle non-empty, so that it cannot simply be replaced or removed as an empty one.
    first.disk.betweenReplacements = [&] {
        std::filesystem::remove(forms);
        std::filesystem::create_directories(forms / "in the way");
    };
    EXPECT_EQ(first.store.saveAllTogether(first.prompt), ApplyWrite::ListPending);
    // The hook would block forms.dat again during the next save, so it is cleared before the
    // obstacle is removed.
    first.disk.betweenReplacements = {};
    // remove_all is needed because plain remove refuses a directory that still has an entry in it.
    std::filesystem::remove_all(forms);

    // The next save puts the waiting list in place before it writes the newer one.
    first.add("bob");
    ASSERT_TRUE(first.store.saveAll(first.prompt));
    RecordingPrompt quiet;
    // Finishing must not bring back the older waiting list: if that one were put over the newer
    // file now, bob would be missing below.
    ASSERT_TRUE(finishInterruptedApply(first.folder.path(), quiet));
    NextStart next = first.restart();
    StoredPasswordsKeys nextKeys;
    StoredPasswordList nextList;
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, nextKeys, "new words"));
    ASSERT_TRUE(loadEncryptedStoredPasswords(nextList, next.saved, next.files, nextKeys, quiet));
    EXPECT_EQ(nameLogins(nextList), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_FALSE(std::filesystem::exists(applyStagingPath(forms)));
}
