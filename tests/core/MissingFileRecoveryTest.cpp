#include "core/storage/MissingFileRecovery.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>
#include <memory>
#include <set>

#include "core/storage/ApplyBothFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/PreferencesFile.h"
#include "tests/support/Installation.h"

namespace {

namespace fs = std::filesystem;

const std::vector<StoredPassword> kOldRecords = {{"alice", "old secret", "http://a/"}};
const std::vector<StoredPassword> kNewRecords = {{"alice", "old secret", "http://a/"},
                                                 {"bob", "new secret", ""}};

// A folder's data files as one save of the program writes them, and again after one more record.
struct TwoSaves {
    std::map<std::string, std::string> before, after;
};

TwoSaves twoSavesOf(bool encrypted) {
    TestInstallation installation;
    installation.add(kOldRecords);
    if (encrypted) installation.encrypt("words");
    Preferences preferences;
    PreferencesFile(installation.folder.path()).save(preferences, installation.prompt);
    TwoSaves saves;
    const auto take = [&](std::map<std::string, std::string>& into) {
        installation.save();
        for (const char* name : {"settings.dat", "forms.dat", "preferences.ini"})
            into[name] = installation.folder.read(name);
    };
    take(saves.before);
    installation.records = kNewRecords;
    installation.settings.startWithWindows = !installation.settings.startWithWindows;
    preferences.clipboardClearSeconds = 60;
    PreferencesFile(installation.folder.path()).save(preferences, installation.prompt);
    take(saves.after);
    return saves;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

const std::set<std::string> kWhole = {"forms.dat", "preferences.ini", "settings.dat"};

}  // namespace

// A replacement stopped between moving the old file away and moving the new one in, as the system's
// two-step replace could be stopped: the file is missing, the write path's temporary holds the new
// file, the system's temporary name the old one. The next start puts back the newest whole one.
TEST(MissingFileRecovery, AMissingDataFileIsPutBackFromTheWholeReplacementBesideIt) {
    struct Case {
        const char* label;
        bool temporary;        // the new file under the write path's temporary name
        bool cutTemporary;     // ... cut short, as a writer stopped while writing leaves it
        bool oldMovedAside;    // the old file as rfXXXX.tmp
        const char* expected;  // "new", "old" or "missing"
    };
    const Case cases[] = {
        {"the new file beside it, the old one moved aside", true, false, true, "new"},
        {"the new file beside it alone", true, false, false, "new"},
        {"the old file moved aside alone", false, false, true, "old"},
        {"a cut new file and the old one", true, true, true, "old"},
        {"a cut new file alone", true, true, false, "missing"},
    };
    for (const bool encrypted : {false, true}) {
        const TwoSaves saves = twoSavesOf(encrypted);
        for (const char* name : {"settings.dat", "forms.dat", "preferences.ini"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(name) + (encrypted ? ", encrypted: " : ", plain: ") + c.label);
                TempFolder folder;
                for (const auto& [file, bytes] : saves.before)
                    if (file != name) folder.write(file, bytes);
                const std::string& newBytes = saves.after.at(name);
                if (c.temporary)
                    folder.write(std::string(name) + ".tokenwerk-0123456789abcdef.tmp",
                                 c.cutTemporary ? newBytes.substr(0, newBytes.size() - 5) : newBytes);
                if (c.oldMovedAside) folder.write("rf3A7.tmp", saves.before.at(name));

                RecordingPrompt prompt;
                ASSERT_TRUE(finishInterruptedApply(folder.path(), prompt));
                EXPECT_TRUE(prompt.boxes.empty());
                const std::string expected = c.expected;
                if (expected == "missing") {
                    std::set<std::string> rest = kWhole;
                    rest.erase(name);
                    EXPECT_EQ(namesIn(folder.path()), rest) << "a cut file is no replacement";
                } else {
                    EXPECT_EQ(folder.read(name), expected == "new" ? newBytes : saves.before.at(name));
                    // The compatible encrypted list has no header that tells the old one as ours.
                    const bool oldUnknown =
                        encrypted && std::string(name) == "forms.dat" && c.oldMovedAside && expected == "new";
                    std::set<std::string> left = kWhole;
                    if (oldUnknown) left.insert("rf3A7.tmp");
                    EXPECT_EQ(namesIn(folder.path()), left) << "nothing of ours left beside the files";
                }
            }
        }
    }
}

// Before the folder's writer has settled it, a reader never takes such a file for a missing one: the
// defaults or an empty list would follow, and the next save would write them over the real file.
TEST(MissingFileRecovery, AReaderRefusesAMissingFileWhoseReplacementIsBesideIt) {
    const TwoSaves saves = twoSavesOf(false);
    for (const char* beside :
         {"settings.dat.tokenwerk-0123456789abcdef.tmp", "settings.dat.tokenwerk-apply"}) {
        SCOPED_TRACE(beside);
        TestInstallation installation;
        installation.folder.write("forms.dat", saves.before.at("forms.dat"));
        installation.folder.write(beside, saves.after.at("settings.dat"));
        EXPECT_FALSE(loadSettings(installation.settings, installation.files, installation.prompt));
        EXPECT_FALSE(installation.files.settingsFileMissing);
        EXPECT_TRUE(installation.files.dataFileUnreadable);
        ASSERT_EQ(installation.prompt.boxes.size(), 1u);
        EXPECT_EQ(installation.prompt.boxes[0].text,
                  installation.path("settings.dat") + " is missing, but a replacement of it is beside it (" +
                      beside +
                      "): the program's next start, or a stored passwords command, puts it in its place.");
    }
    TestInstallation installation;
    installation.folder.write("settings.dat", saves.before.at("settings.dat"));
    installation.folder.write("forms.dat.tokenwerk-0123456789abcdef.tmp", saves.after.at("forms.dat"));
    StoredPasswordList list;
    EXPECT_FALSE(loadPlainStoredPasswords(list, installation.files, installation.prompt));
    EXPECT_TRUE(installation.files.dataFileUnreadable);
    // An export or import file is no data file: its absence is only that.
    FileResult result;
    installation.folder.write("backup.dat.tokenwerk-0123456789abcdef.tmp", "x");
    EXPECT_FALSE(readWholeFile(installation.folder / "backup.dat", result));
    noticeReplacementBeside(installation.folder / "backup.dat", result);
    EXPECT_TRUE(result.absent);
}

// What the system's replace moved aside and never removed is ours when it begins as one of our files
// does (an old plain list among them, in the clear): removed once the folder is whole. Anything else
// under such a name is left alone.
TEST(MissingFileRecovery, OldFilesTheSystemMovedAsideAreRemovedOnceTheFolderIsWhole) {
    const TwoSaves plain = twoSavesOf(false);
    const TwoSaves encrypted = twoSavesOf(true);
    TempFolder folder;
    for (const auto& [file, bytes] : encrypted.after) folder.write(file, bytes);
    folder.write("rf1.tmp", plain.before.at("forms.dat"));
    folder.write("RFBEEF.tmp", plain.before.at("settings.dat"));
    folder.write("rf2.tmp", "a note of the user's");
    folder.write("rfxyz.tmp", plain.before.at("forms.dat"));
    RecordingPrompt prompt;
    ASSERT_TRUE(finishInterruptedApply(folder.path(), prompt));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"forms.dat", "preferences.ini", "rf2.tmp",
                                                             "rfxyz.tmp", "settings.dat"}));
    EXPECT_EQ(folder.read("forms.dat"), encrypted.after.at("forms.dat"));
}

TEST(MissingFileRecovery, TheSystemsTemporaryNamesAreKnown) {
    for (const char* name : {"rf1.tmp", "rfA3F2.tmp", "RF00.TMP", "rfbeef.tmp"})
        EXPECT_TRUE(isReplacedFileName(name)) << name;
    for (const char* name : {"rf.tmp", "rf12345.tmp", "rfxy.tmp", "xrf1.tmp", "rf1.tmp.bak", "rf1.dat"})
        EXPECT_FALSE(isReplacedFileName(name)) << name;
}

#if !defined(_WIN32)
// Save (the toolbar's, and the one at exit) replaces settings.dat, then forms.dat: stopped just before
// either rename (step 1, 2) or not at all (step 3), the next start opens the list with its password,
// the old records or the new, and leaves nothing of the stopped save beside the files.
TEST(MissingFileRecovery, ASaveStoppedAtAnyReplacementOpensAsBeforeOrAfter) {
    for (const bool encrypted : {false, true}) {
        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(std::string(encrypted ? "encrypted" : "plain") + ", stopped before replacement " +
                         std::to_string(step));
            TestInstallation installation;
            installation.add(kOldRecords);
            if (encrypted) installation.encrypt("words");
            installation.save();
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                auto count = std::make_shared<int>(0);
                installation.disk.write.beforeReplacing = [count, step](const fs::path&) {
                    if (++*count == step) _exit(7);
                };
                installation.records = kNewRecords;
                installation.save();
                _exit(7);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);

            RecordingPrompt quiet;
            ASSERT_TRUE(finishInterruptedApply(installation.folder.path(), quiet));
            EXPECT_EQ(namesIn(installation.folder.path()),
                      (std::set<std::string>{"forms.dat", "settings.dat"}));
            NextStart next = installation.restart();
            StoredPasswordList list;
            StoredPasswordsKeys keys;
            if (encrypted) {
                ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, keys, "words"));
                ASSERT_TRUE(loadEncryptedStoredPasswords(list, next.saved, next.files, keys, quiet));
            } else {
                ASSERT_TRUE(loadPlainStoredPasswords(list, next.files, quiet));
            }
            EXPECT_EQ(list, step < 3 ? kOldRecords : kNewRecords) << "forms.dat is replaced second";
        }
    }
}
#endif
