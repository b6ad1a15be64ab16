// Reading the data files: only "no such file" means a file is absent. Anything else that keeps a
// file from being read is said, with the file's name and the reason, and is never taken for an
// empty list or for the defaults.
#include <gtest/gtest.h>

// POSIX fixtures (pipes, links, error numbers); the program's side is tested under Wine.
#if !defined(_WIN32)

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "core/InstallFolder.h"
#include "core/platform/FileRead.h"
#include "core/storage/FileIO.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/storage/StoredPasswordsStore.h"
#include "tests/support/Installation.h"

namespace {

// A file system that gives the file named `name` the failure `error` at its first look.
struct InjectedReadError : FailingFileSystem {
    // An error of 0 means no injected failure, so fixtures that are unreadable by themselves go
    // through the same wrapper. Only the last part of the path is compared, which leaves other
    // files in the folder readable. The lambda copies both arguments because it is called after
    // the constructor has returned.
    InjectedReadError(std::string name, int error) {
        readError = [name, error](const std::filesystem::path& path) {
            return path.filename() == name ? error : 0;
        };
    }
};

// Ways a file can be there and yet not be read, each with the reason the message gives.
struct Unreadable {
    const char* label;
    // Puts the unreadable thing under the given name in the folder. An ASSERT inside one of these
    // leaves just the lambda, not the test that called it.
    std::function<void(const TempFolder&, const std::string& name)> make;
    int injected;  // 0: the fixture is real
    const char* reason;
};

// Failures that a test cannot easily cause, such as a stale handle, are injected over an ordinary
// file; injected EACCES also works when the tests run as root, whom permission bits do not stop.
// The pipe and the device need their type checked first: a plain open of a pipe waits for a
// writer, and /dev/zero never ends.
const Unreadable kUnreadable[] = {
    {"input/output error", [](const TempFolder& f, const std::string& n) { f.write(n, "x"); }, EIO,
     "input/output error"},
    {"stale network handle", [](const TempFolder& f, const std::string& n) { f.write(n, "x"); }, ESTALE,
     "stale file handle"},
    {"permission", [](const TempFolder& f, const std::string& n) { f.write(n, "x"); }, EACCES,
     "permission denied"},
    {"link to nothing",
     [](const TempFolder& f, const std::string& n) { std::filesystem::create_symlink(f / "gone", f / n); }, 0,
     "it is a symbolic link to a file that does not exist"},
    {"link to itself",
     [](const TempFolder& f, const std::string& n) { std::filesystem::create_symlink(f / n, f / n); }, 0,
     "too many levels of symbolic links"},
    {"folder", [](const TempFolder& f, const std::string& n) { std::filesystem::create_directory(f / n); }, 0,
     "it is not a regular file (a folder, device or pipe)"},
    {"pipe", [](const TempFolder& f, const std::string& n) { ASSERT_EQ(mkfifo((f / n).c_str(), 0600), 0); },
     0, "it is not a regular file (a folder, device or pipe)"},
    {"device",
     [](const TempFolder& f, const std::string& n) { std::filesystem::create_symlink("/dev/zero", f / n); },
     0, "it is not a regular file (a folder, device or pipe)"},
};

// Gives the whole message, which the tests compare exactly, so a change of wording in the reader
// has to be made here or in the table too.
std::string expectedText(const TempFolder& folder, const std::string& name, const char* reason) {
    return (folder / name).string() + " could not be read: " + reason + ".";
}

}  // namespace

TEST(DataFileRead, OnlyAMissingFileIsAbsent) {
    TempFolder folder;
    folder.write("regular", "bytes");
    std::filesystem::create_directory(folder / "empty folder");
    struct Case {
        const char* label;
        std::filesystem::path path;
        // The two are never both true. Both false means that something is in the way but cannot be
        // read, the case callers must not treat as a missing file.
        bool ok, absent;
    };
    // A missing parent folder counts as absent, since the file cannot exist there. A regular file
    // in the parent's place does not: the system reports a different error for it, and that is
    // passed on as a failure.
    for (const Case& c : {
             Case{"regular file", folder / "regular", true, false},
             Case{"no such file", folder / "missing", false, true},
             Case{"in a missing folder", folder / "missing" / "settings.dat", false, true},
             Case{"a file where a folder belongs", folder / "regular" / "settings.dat", false, false},
             Case{"folder", folder / "empty folder", false, false},
         }) {
        FileResult result;
        const auto bytes = readWholeFile(c.path, result);
        EXPECT_EQ(bytes.has_value(), c.ok) << c.label;
        EXPECT_EQ(result.absent, c.absent) << c.label;
        // This includes the absent cases, so the message names the path even when the caller may
        // choose not to show it.
        if (!c.ok) {
            EXPECT_NE(result.message.find(c.path.string()), std::string::npos) << c.label;
        }
    }
}

TEST(DataFileRead, ASettingsFileThatCannotBeReadIsNeverTakenForAMissingOne) {
    for (const Unreadable& u : kUnreadable) {
        TempFolder folder;
        u.make(folder, "settings.dat");
        InjectedReadError injected("settings.dat", u.injected);
        SavedSettings settings;
        DataFiles files;
        files.installFolder = folder.path();
        // A plain pointer is stored, so the injected file system has to live as long as files is
        // used for reading.
        files.fileSystem = &injected;
        RecordingPrompt prompt;
        EXPECT_FALSE(loadSettings(settings, files, prompt)) << u.label;
        // The missing and unreadable flags are separate, and this failure must set the second
        // alone.
        EXPECT_FALSE(files.settingsFileMissing) << u.label;
        EXPECT_TRUE(files.dataFileUnreadable) << u.label;
        // The settings start out empty, so a character set found here could only have come from
        // defaults filled in after the failed read.
        EXPECT_TRUE(settings.characterSets.empty()) << u.label << ": no defaults";
        EXPECT_EQ(settings.encryptStoredPasswords, 0) << u.label;
        ASSERT_EQ(prompt.boxes.size(), 1u) << u.label;
        EXPECT_EQ(prompt.boxes[0].caption, "Error");
        EXPECT_EQ(prompt.boxes[0].text, expectedText(folder, "settings.dat", u.reason)) << u.label;
    }
}

TEST(DataFileRead, AFormsFileThatCannotBeReadIsNeverTakenForAnEmptyList) {
    // Both loaders must treat the failure alike. Default keys are enough for the encrypted one,
    // because reading the file fails before they could matter.
    for (const bool encrypted : {false, true}) {
        for (const Unreadable& u : kUnreadable) {
            TempFolder folder;
            u.make(folder, "forms.dat");
            InjectedReadError injected("forms.dat", u.injected);
            SavedSettings settings = defaultSettings();
            DataFiles files = dataFilesOn(injected, folder.path());
            StoredPasswordList list;
            RecordingPrompt prompt;
            const bool loaded =
                encrypted ? loadEncryptedStoredPasswords(list, settings, files, StoredPasswordsKeys{}, prompt)
                          : loadPlainStoredPasswords(list, files, prompt);
            EXPECT_FALSE(loaded) << u.label;
            // This flag marks the file as one whose content never reached memory, apart from the
            // general flag checked next.
            EXPECT_TRUE(files.formsFileUnread) << u.label << ": kept, never replaced by what is in memory";
            EXPECT_TRUE(files.dataFileUnreadable) << u.label;
            ASSERT_EQ(prompt.boxes.size(), 1u) << u.label;
            EXPECT_EQ(prompt.boxes[0].text, expectedText(folder, "forms.dat", u.reason)) << u.label;
        }
    }
}

TEST(DataFileRead, AnImportFileThatCannotBeReadIsSaidAndImportsNothing) {
    for (const Unreadable& u : kUnreadable) {
        TempFolder folder;
        u.make(folder, "import.dat");
        InjectedReadError injected("import.dat", u.injected);
        StoredPasswordList list;
        RecordingPrompt prompt;
        // The third member carries the file system into the import, which takes no DataFiles here.
        const ImportOptions through{ListFormat::Plain, nullptr, &injected};
        EXPECT_FALSE(importPlainStoredPasswords(list, folder / "import.dat", prompt, through)) << u.label;
        EXPECT_FALSE(importVersion1StoredPasswords(list, folder / "import.dat", prompt, through)) << u.label;
        EXPECT_TRUE(list.empty());
        // Two importers are run on the same file and each shows its own box, hence 2 with the same
        // text.
        ASSERT_EQ(prompt.boxes.size(), 2u) << u.label;
        for (const RecordingPrompt::Box& box : prompt.boxes)
            EXPECT_EQ(box.text, expectedText(folder, "import.dat", u.reason)) << u.label;
    }
}

// Writes an encrypted list, opens it as a new start would, makes one read fail and then lets it
// succeed. The store must stay locked in between and leave the file alone.
TEST(DataFileRead, AnEncryptedListThatCannotBeReadStaysLocked) {
    TempFolder folder;
    SavedSettings written;
    DataFiles writtenFiles;
    setDefaultSettings(written);
    useInstallFolder(writtenFiles, folder.path());
    written.encryptStoredPasswords = true;
    StoredPasswordsKeys writtenKeys;
    StoredPasswordList writtenList;
    // Has to come before the two saves, since they write with the settings and keys prepared here.
    establishEncryption(written, writtenKeys, "pw");
    writtenList.insert(writtenList.end(), {{"alice", "pw1", "u1"}});
    RecordingPrompt prompt;
    ASSERT_TRUE(saveSettings(written, writtenFiles, prompt));
    ASSERT_TRUE(saveEncryptedStoredPasswords(writtenList, written, writtenFiles, writtenKeys, prompt));
    const std::string before = folder.read("forms.dat");

    // A second set of objects shares nothing with the first but the folder, so what follows
    // depends on what was saved.
    SavedSettings settings;
    DataFiles files;
    useInstallFolder(files, folder.path());
    ASSERT_TRUE(loadSettings(settings, files, prompt));
    StoredPasswordsStore store(settings, files);
    store.start(prompt);
    ASSERT_TRUE(store.isLocked());
    // The right password is accepted before the read fails, so a store still locked afterwards is
    // due to the file and not to the keys.
    ASSERT_TRUE(checkStoredPasswordsPassword(settings, files, store.keys(), "pw"));
    {
        // The store sees the change because it works on this same files object. The real file
        // system must be put back before the block ends, as the injected one is destroyed there
        // and the pointer would dangle.
        InjectedReadError injected("forms.dat", EIO);
        files.fileSystem = &injected;
        store.unlockLoaded(prompt);
        files.fileSystem = &realFileSystem();
    }
    EXPECT_TRUE(store.isLocked()) << "an empty list in its place would be saved over it";
    // The prompt has served since the first save, so a count of 1 also shows that the earlier
    // steps raised no box.
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, expectedText(folder, "forms.dat", "input/output error"));
    // Saving while locked must not touch forms.dat; the byte comparison would catch even the same
    // list encrypted anew with different bytes.
    store.saveAll(prompt);
    EXPECT_EQ(folder.read("forms.dat"), before);

    // Once it can be read again, the list opens.
    store.unlockLoaded(prompt);
    // No second password check was made, so the keys have to survive the failed read.
    EXPECT_FALSE(store.isLocked());
    EXPECT_EQ(static_cast<std::int32_t>(store.records().size()), 1);
}

#endif
