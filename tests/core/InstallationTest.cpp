#include "core/storage/Installation.h"

#include <gtest/gtest.h>

#include "core/engine/RandomSource.h"
#include "core/storage/StrongKey.h"
#include "core/storage/StrongStoredPasswords.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/Installation.h"

namespace {

const StoredPasswordList kRecords = {{"alice", "a,b", "http://a"}, {"bob", "pw2", "https://b"}};

// A folder whose list the program saved encrypted under "correct horse", in either key's format.
struct EncryptedFolder : TestInstallation {
    explicit EncryptedFolder(bool strong) {
        keys.setupParameters = kArgon2Floor;
        add(kRecords);
        settings.encryptStoredPasswords = true;
        if (strong)
            EXPECT_TRUE(establishStrongEncryption(settings, keys, "correct horse"));
        else
            establishEncryption(settings, keys, "correct horse");
        save();
    }
};

// The real file system, counting the reads of forms.dat.
struct CountedReads : FileSystemAccess {
    int formsReads = 0;
    platform::ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string& bytes, int& systemError) override {
        if (path.filename() == "forms.dat") ++formsReads;
        return FileSystemAccess::readRegularFile(path, maxBytes, bytes, systemError);
    }
};

class InstallationUnlock : public ::testing::TestWithParam<bool> {};

// One unlock reads forms.dat once and, with the strong key, derives once: the password's check is
// the opening of the list, whose records are kept, not read and decrypted again.
TEST_P(InstallationUnlock, ReadsTheListOnceAndKeepsItLockedForAWrongPassword) {
    const bool strong = GetParam();
    EncryptedFolder saved(strong);
    CountedReads counted;
    Installation installation(saved.folder.path(), counted);
    installation.setNewKeyParameters(kArgon2Floor);
    RecordingPrompt prompt;
    ASSERT_TRUE(installation.open(prompt));
    ASSERT_TRUE(installation.isLocked());
    EXPECT_EQ(installation.usesStrongKey(), strong);
    EXPECT_EQ(counted.formsReads, 0) << "a locked list is not read at the start";

    EXPECT_EQ(installation.unlock("correct horsE", prompt), Installation::UnlockOutcome::WrongPassword);
    EXPECT_TRUE(installation.isLocked());
    EXPECT_TRUE(installation.records().empty());

    counted.formsReads = 0;
    const std::uint64_t derivations = argon2idDerivationsStarted();
    EXPECT_EQ(installation.unlock("correct horse", prompt), Installation::UnlockOutcome::Unlocked);
    EXPECT_EQ(counted.formsReads, 1);
    EXPECT_EQ(argon2idDerivationsStarted() - derivations, strong ? 1u : 0u);
    EXPECT_FALSE(installation.isLocked());
    EXPECT_EQ(installation.format(), ListFormat::Encrypted);
    EXPECT_EQ(installation.records(), kRecords);
    EXPECT_TRUE(prompt.boxes.empty());

    // The key it brought saves the list the next start opens.
    installation.addRecord({"carol", "pw3", ""});
    ASSERT_TRUE(installation.saveAll(prompt));
    Installation next(saved.folder.path());
    ASSERT_TRUE(next.open(prompt));
    ASSERT_EQ(next.unlock("correct horse", prompt), Installation::UnlockOutcome::Unlocked);
    EXPECT_EQ(next.records().size(), 3u);

    // A lock saves, empties the list and forgets the key: the next unlock reads the file again.
    EXPECT_EQ(next.lock(prompt), StoredPasswordsStore::LockOutcome::Locked);
    EXPECT_TRUE(next.isLocked());
    EXPECT_TRUE(next.records().empty());
    next.addRecord({"dave", "pw4", ""});
    EXPECT_TRUE(next.records().empty()) << "a locked list takes no edits";
}

// The attempt's one read is the list that opens: forms.dat replaced on disk after it was tried (by
// garbage here) changes nothing of what the unlock takes, as a second read would.
TEST_P(InstallationUnlock, TheUnlockTakesTheListTheAttemptReadAndReadsNothingMore) {
    EncryptedFolder saved(GetParam());
    Installation installation(saved.folder.path());
    RecordingPrompt prompt;
    ASSERT_TRUE(installation.open(prompt));
    const std::unique_ptr<UnlockAttempt> attempt = installation.unlockAttempt();
    ASSERT_TRUE(attempt->tryPassword("correct horse"));
    EXPECT_TRUE(installation.isLocked()) << "nothing changes before the attempt is finished";
    saved.folder.write("forms.dat", std::string(4096, '\x5A'));
    EXPECT_TRUE(installation.finishUnlock(*attempt, prompt));
    EXPECT_EQ(installation.records(), kRecords);
    EXPECT_TRUE(prompt.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(BothKeys, InstallationUnlock, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Strong" : "Compatible"; });

// A damaged strong list is read once, said to be corrupted, and stays locked.
TEST(InstallationUnlockDamaged, AListTheKeyCannotOpenStaysLocked) {
    EncryptedFolder saved(true);
    std::string bytes = saved.folder.read("forms.dat");
    bytes[bytes.size() - 1] ^= 0x01;
    saved.folder.write("forms.dat", bytes);
    CountedReads counted;
    Installation installation(saved.folder.path(), counted);
    RecordingPrompt prompt;
    ASSERT_TRUE(installation.open(prompt));
    EXPECT_EQ(installation.unlock("correct horse", prompt), Installation::UnlockOutcome::WrongPassword)
        << "the tag is the password's check";
    bytes = saved.folder.read("forms.dat");
    bytes.resize(bytes.size() / 2);
    saved.folder.write("forms.dat", bytes);
    counted.formsReads = 0;
    EXPECT_NE(installation.unlock("correct horse", prompt), Installation::UnlockOutcome::Unlocked);
    EXPECT_EQ(counted.formsReads, 1);
    EXPECT_TRUE(installation.isLocked());
}

// The records change only through the installation's edits, each on the list as it stands.
TEST(InstallationEdits, AddReplaceAndDeleteChangeTheListInMemory) {
    TestInstallation saved;
    saved.add(kRecords);
    saved.save();
    Installation installation(saved.folder.path());
    RecordingPrompt prompt;
    ASSERT_TRUE(installation.open(prompt));
    ASSERT_EQ(installation.records(), kRecords);
    installation.addRecord({"carol", "pw3", ""});
    installation.replaceRecord(0, {"alice", "new", "http://a"});
    installation.replaceRecord(9, {"nobody", "x", ""});
    installation.deleteRecords({1});
    const StoredPasswordList expected = {{"alice", "new", "http://a"}, {"carol", "pw3", ""}};
    EXPECT_EQ(installation.records(), expected);
    ASSERT_TRUE(installation.saveAll(prompt));
    Installation next(saved.folder.path());
    ASSERT_TRUE(next.open(prompt));
    EXPECT_EQ(next.records(), expected);
}

// An Apply whose files cannot be replaced changes nothing in memory either.
TEST(InstallationApply, AnApplyThatIsNotWrittenKeepsEverything) {
    TestInstallation saved;
    saved.add(kRecords);
    saved.save();
    FailingFileSystem disk;
    Installation installation(saved.folder.path(), disk);
    RecordingPrompt prompt;
    ASSERT_TRUE(installation.open(prompt));
    const SavedSettings before = installation.settings();
    SettingsPageValues values = storedPageValues(before);
    values.encrypt = true;
    values.encryptPassword = values.encryptConfirmation = "a new password";
    values.encryptPasswordChanged = true;
    RandomSource source;
    source.seed(7);

    disk.refusesReplacing = [](const std::filesystem::path& path) { return path.filename() == "forms.dat"; };
    SettingsChange refused = installation.settingsChange();
    SettingsPageValues refusedValues = values;
    ASSERT_TRUE(refused.derive(refusedValues, source));
    EXPECT_EQ(installation.apply(std::move(refused), prompt), ApplyWrite::NotWritten);
    disk.refusesReplacing = {};
    EXPECT_FALSE(prompt.boxes.empty()) << "the refusal is said";
    EXPECT_EQ(installation.format(), ListFormat::Plain);
    EXPECT_FALSE(installation.settings().encryptStoredPasswords);
    EXPECT_EQ(installation.settings().verifierSalt, before.verifierSalt);

    SettingsChange change = installation.settingsChange();
    ASSERT_TRUE(change.derive(values, source));
    EXPECT_EQ(installation.apply(std::move(change), prompt), ApplyWrite::Written);
    EXPECT_EQ(installation.format(), ListFormat::Encrypted);
    Installation next(saved.folder.path());
    ASSERT_TRUE(next.open(prompt));
    ASSERT_EQ(next.unlock("a new password", prompt), Installation::UnlockOutcome::Unlocked);
    EXPECT_EQ(next.records(), kRecords);
}

// An Apply stopped after settings.dat leaves the new list beside forms.dat: an opening that cannot
// put it in place reads nothing and says why, as the program's start and every command stop on it.
TEST(InstallationOpen, AnInterruptedApplyThatCannotBeFinishedStopsTheOpening) {
    TestInstallation saved;
    saved.add(kRecords);
    saved.save();
    const std::filesystem::path staging = saved.folder / "forms.dat.tokenwerk-apply";
    saved.folder.write("forms.dat.tokenwerk-apply", saved.folder.read("forms.dat"));
    RecordingPrompt prompt;
    {
        FailingFileSystem disk;
        disk.refusesReplacing = [](const std::filesystem::path& path) {
            return path.filename() == "forms.dat";
        };
        Installation installation(saved.folder.path(), disk);
        EXPECT_FALSE(installation.open(prompt));
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_NE(prompt.boxes[0].text.find("An interrupted Apply could not be finished."), std::string::npos)
            << prompt.boxes[0].text;
        EXPECT_TRUE(installation.settings().characterSets.empty()) << "settings.dat was not read";
        EXPECT_TRUE(installation.records().empty());
        EXPECT_TRUE(std::filesystem::exists(staging));
    }
    prompt.boxes.clear();
    Installation next(saved.folder.path());
    ASSERT_TRUE(next.open(prompt));
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_EQ(next.records(), kRecords);
    EXPECT_FALSE(std::filesystem::exists(staging)) << "the next opening finishes the Apply";
}

}  // namespace
