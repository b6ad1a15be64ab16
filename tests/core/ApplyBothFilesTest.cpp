#include "core/storage/ApplyBothFiles.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "core/storage/FileIO.h"
#include "core/storage/Passwords.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SettingsApply.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/storage/StrongAccessPassword.h"
#include "core/storage/StrongKey.h"
#include "core/storage/StrongStoredPasswords.h"
#include "tests/support/Installation.h"

namespace {

// The three ways Apply changes the key material of both files.
struct Switch {
    const char* name;
    bool encryptedBefore;
    bool encryptedAfter;
    const char* oldPassword;  // empty: a plain list
    const char* newPassword;
};
// A password is empty exactly where that side is a plain list, which listOnRestart relies on. Two
// tests below pick the password change by its index 1, so new rows belong at the end.
constexpr Switch kSwitches[] = {
    {"encryption on", false, true, "", "new words"},
    {"password changed", true, true, "old words", "new words"},
    {"encryption off", true, false, "old words", ""},
};

// Used both to fill the list and as the expected result, so each call must give the same 202
// records. The comma and the empty fields check that the format keeps them.
std::vector<StoredPassword> someRecords() {
    std::vector<StoredPassword> records = {{"alice", "pw, with comma", "http://a/"}, {"bob", "", ""}};
    // forms.dat larger than settings.dat, so a full disk can strike the second write alone.
    for (int i = 0; i < 200; ++i)
        records.push_back({"user" + std::to_string(i), "password-" + std::to_string(i), ""});
    return records;
}

std::string restartLabel(const char* password) {
    return *password ? std::string("with \"") + password + "\"" : "plain";
}

// An installation whose files hold the records as the switch's old state, and the settings in memory
// as Apply leaves them before it writes: the new state.
struct SwitchingInstallation : TestInstallation {
    // Without `applied`, the settings in memory stay as the files hold them.
    explicit SwitchingInstallation(const Switch& s, bool applied = true) {
        // The old state has to be saved before applyPageValues below changes the settings and keys
        // in memory.
        add(someRecords());
        if (s.encryptedBefore) encrypt(s.oldPassword);
        save();
        if (!applied) return;

        // Starting from the stored values leaves the encryption fields as the only change.
        SettingsPageValues values = storedPageValues(settings);
        values.encrypt = s.encryptedAfter;
        // Turning encryption off needs no password, so the fields and the changed flag stay as
        // they are.
        if (s.encryptedAfter) {
            values.encryptPassword = values.encryptConfirmation = s.newPassword;
            values.encryptPasswordChanged = true;
        }
        SecureRandom source;
        Preferences preferences;
        // This changes memory only. The files still hold the old state until the test itself
        // writes them.
        applyPageValues(settings, keys, preferences, values, source);
    }

    // What the next start reads after settling an interrupted apply; nothing when the list does not
    // open with `password` (an empty one for a plain list).
    std::optional<std::vector<StoredPassword>> listOnRestart(const std::string& password) const {
        // Everything is read into fresh objects, so a key still held by this installation cannot
        // open the list by chance.
        RecordingPrompt quiet;
        // Must come before loadSettings: after a stop between the replacements, settings.dat is
        // new while forms.dat is still old, and the two do not fit together until this has run.
        if (!finishInterruptedApply(folder.path(), quiet)) return std::nullopt;
        SavedSettings next;
        DataFiles nextFiles;
        StoredPasswordList nextList;
        StoredPasswordsKeys nextKeys;
        useInstallFolder(nextFiles, folder.path());
        if (!loadSettings(next, nextFiles, quiet)) return std::nullopt;
        // The loaded settings decide how the list is read. A password offered for a plain list
        // counts as a failure, as does an empty one for an encrypted list, so each state opens in
        // one way only.
        if (next.encryptStoredPasswords != 0) {
            if (password.empty() || !checkStoredPasswordsPassword(next, nextFiles, nextKeys, password) ||
                !loadEncryptedStoredPasswords(nextList, next, nextFiles, nextKeys, quiet))
                return std::nullopt;
        } else if (!password.empty() || !loadPlainStoredPasswords(nextList, nextFiles, quiet)) {
            return std::nullopt;
        }
        return nextList;
    }

    // The names in the folder: after every apply, settled or not, only the two files (no staging
    // file, and so no clear copy of an encrypted list).
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            all.insert(entry.path().filename().string());
        return all;
    }

    // The first restart settles the folder, so the second reads a settled one, and the names are
    // checked last, when no staging file may remain. A list that does not open is an empty
    // optional and never equals the records.
    void expectOnlyOldStateOpens(const Switch& s) const {
        EXPECT_EQ(listOnRestart(s.oldPassword), someRecords())
            << s.name << ": " << restartLabel(s.oldPassword);
        EXPECT_FALSE(listOnRestart(s.newPassword)) << s.name << ": " << restartLabel(s.newPassword);
        EXPECT_EQ(names(), (std::set<std::string>{"forms.dat", "settings.dat"})) << s.name;
    }
    void expectOnlyNewStateOpens(const Switch& s) const {
        EXPECT_EQ(listOnRestart(s.newPassword), someRecords())
            << s.name << ": " << restartLabel(s.newPassword);
        EXPECT_FALSE(listOnRestart(s.oldPassword)) << s.name << ": " << restartLabel(s.oldPassword);
        EXPECT_EQ(names(), (std::set<std::string>{"forms.dat", "settings.dat"})) << s.name;
    }
};

// A file that cannot be read gives an empty string.
std::string fileBytes(const std::filesystem::path& path) {
    FileResult result;
    return readWholeFile(path, result).value_or("");
}

void putFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

#if !defined(_WIN32)
// Runs `apply` in a child process that is stopped, as a kill would stop it, between the replacement
// of settings.dat and that of the other files. True when it was stopped there.
bool stoppedBetweenReplacements(FailingFileSystem& disk, const std::function<void()>& apply) {
    const pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) {
        disk.betweenReplacements = [] { _exit(7); };
        apply();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 7;
}
#endif

using ApplyBothFiles = testing::Test;

}  // namespace

TEST_F(ApplyBothFiles, WritesBothFilesSoOnlyTheNewStateOpens) {
    for (const Switch& s : kSwitches) {
        SwitchingInstallation installation(s);
        // The `true` includes the list; with `false` only settings.dat is replaced.
        EXPECT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                       installation.keys, true, installation.prompt),
                  ApplyWrite::Written)
            << s.name;
        EXPECT_TRUE(installation.prompt.boxes.empty()) << s.name;
        installation.expectOnlyNewStateOpens(s);
    }
}

// The first write of the write path is settings.dat's, the second forms.dat's.
TEST_F(ApplyBothFiles, AFailedWriteOfEitherFileLeavesBothWithTheirOldMeaning) {
    enum class Fault { DiskFull, RenameFails };
    struct Case {
        int failingWrite;
        Fault fault;
        const char* reported;
    };
    const Case cases[] = {
        {1, Fault::DiskFull, "settings.dat could not be written: "},
        {1, Fault::RenameFails, "settings.dat could not be written: "},
        {2, Fault::DiskFull, "forms.dat could not be written: "},
        {2, Fault::RenameFails, "forms.dat could not be written: "},
    };
    // A failed rename is made by removing the temporary under the writer, which Windows does not allow.
    const bool renameCanFail =
#if defined(_WIN32)
        false;
#else
        true;
#endif
    for (const Switch& s : kSwitches) {
        for (const Case& c : cases) {
            if (c.fault == Fault::RenameFails && !renameCanFail) continue;
            SCOPED_TRACE(std::string(s.name) + ", write " + std::to_string(c.failingWrite));
            SwitchingInstallation installation(s);
            const std::size_t settingsBytes = serializeSettings(installation.settings).size();
            ASSERT_GT(fileBytes(installation.folder / "forms.dat").size(), settingsBytes + 1000);
            WriteFaults faults;
            if (c.fault == Fault::DiskFull) {
                faults.failAfterBytes = c.failingWrite == 1 ? 100 : settingsBytes;
            } else {
                auto writes = std::make_shared<int>(0);
                faults.whileTemporaryExists = [writes, c](const std::filesystem::path& temporary) {
                    if (++*writes == c.failingWrite) std::filesystem::remove(temporary);
                };
            }
            installation.disk.write = faults;
            EXPECT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                           installation.keys, true, installation.prompt),
                      ApplyWrite::NotWritten);
            installation.disk.write = {};
            ASSERT_EQ(installation.prompt.boxes.size(), 1u);
            EXPECT_EQ(installation.prompt.boxes[0].text.rfind(c.reported, 0), 0u)
                << installation.prompt.boxes[0].text;
            installation.expectOnlyOldStateOpens(s);
        }
    }
}

#if !defined(_WIN32)
TEST_F(ApplyBothFiles, AProcessStoppedBetweenTheReplacementsIsFinishedAtTheNextStart) {
    for (const Switch& s : kSwitches) {
        SwitchingInstallation installation(s);
        ASSERT_TRUE(stoppedBetweenReplacements(
            installation.disk,
            [&] {
                writeSettingsAndList(installation.settings, installation.files, installation.records,
                                     installation.keys, true, installation.prompt);
            }))
            << s.name << ": stopped between the two";
        EXPECT_TRUE(std::filesystem::exists(applyStagingPath(installation.folder / "forms.dat"))) << s.name;
        installation.expectOnlyNewStateOpens(s);
    }
}
#endif

TEST_F(ApplyBothFiles, AProcessStoppedBeforeTheSwitchIsRolledBackAtTheNextStart) {
    // The staging files as a kill leaves them: settings.dat's alone, or both (the switch not begun).
    for (const bool formsStaged : {false, true}) {
        for (const Switch& s : kSwitches) {
            SCOPED_TRACE(std::string(s.name) + (formsStaged ? ", both staged" : ", settings staged"));
            SwitchingInstallation installation(s);
            const std::filesystem::path settingsFile = installation.folder / "settings.dat";
            const std::filesystem::path formsFile = installation.folder / "forms.dat";
            // Both old files are read before the apply replaces them.
            const std::string oldSettings = fileBytes(settingsFile);
            const std::string oldForms = fileBytes(formsFile);
            // A complete apply supplies real new files, which the next lines turn back into
            // staging files beside the old ones.
            ASSERT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                           installation.keys, true, installation.prompt),
                      ApplyWrite::Written);
            std::filesystem::rename(settingsFile, applyStagingPath(settingsFile));
            putFile(settingsFile, oldSettings);
            // With only settings.dat staged, the new forms.dat is not renamed and the old bytes
            // below simply overwrite it. With both staged, the rename frees the name first.
            if (formsStaged) std::filesystem::rename(formsFile, applyStagingPath(formsFile));
            putFile(formsFile, oldForms);
            // settings.dat still has its old content, so the switch has not begun and the staged
            // files must be dropped, even when both are complete.
            installation.expectOnlyOldStateOpens(s);
        }
    }
}

TEST_F(ApplyBothFiles, AListThatCouldNotTakeItsPlaceWaitsForTheNextSave) {
    const Switch& s = kSwitches[1];
    SwitchingInstallation installation(s);
    const std::filesystem::path formsFile = installation.folder / "forms.dat";
    // forms.dat turns into a folder with a file in it between the replacements: the rename fails.
    installation.disk.betweenReplacements = [&] {
        std::filesystem::remove(formsFile);
        std::filesystem::create_directory(formsFile);
        putFile(formsFile / "x", "x");
    };
    EXPECT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                   installation.keys, true, installation.prompt),
              ApplyWrite::ListPending);
    ASSERT_EQ(installation.prompt.boxes.size(), 1u);
    EXPECT_EQ(installation.prompt.boxes[0].text.rfind("forms.dat could not be replaced: ", 0), 0u);
    EXPECT_FALSE(installation.listOnRestart(s.newPassword)) << "the folder is still in the way";

    std::filesystem::remove_all(formsFile);
    installation.expectOnlyNewStateOpens(s);
}

TEST_F(ApplyBothFiles, WithoutTheListOnlySettingsDatIsReplaced) {
    const Switch& s = kSwitches[1];
    SwitchingInstallation installation(s, false);
    const std::string oldForms = fileBytes(installation.folder / "forms.dat");
    installation.settings.startWithWindows = false;
    installation.keys.wipe();  // as the lock leaves them
    EXPECT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                   installation.keys, false, installation.prompt),
              ApplyWrite::Written);
    EXPECT_EQ(fileBytes(installation.folder / "forms.dat"), oldForms);
    EXPECT_EQ(installation.restart().saved.startWithWindows, 0);
    EXPECT_EQ(installation.names(), (std::set<std::string>{"forms.dat", "settings.dat"}));
    EXPECT_EQ(installation.listOnRestart(s.oldPassword), someRecords());
}

// After a stop between the replacements, the staging file is the only copy of the new list. Its
// name must therefore not count as a leftover temporary that a later write of forms.dat may clear
// away.
TEST_F(ApplyBothFiles, StagingFilesAreNoTemporariesOfTheWritePath) {
    TempFolder folder;
    const std::filesystem::path forms = folder / "forms.dat";
    putFile(applyStagingPath(forms), "staged");
    EXPECT_FALSE(isTemporaryNameOf(applyStagingPath(forms).filename(), forms.filename()));
    ASSERT_TRUE(writeFileAtomically(forms, "new").ok);
    EXPECT_EQ(fileBytes(applyStagingPath(forms)), "staged") << "a write of forms.dat leaves the staging file";
}

namespace {

// The access password moves with the list's key, its record in preferences.ini: each move below also
// gives the list a new password and the access password a new one.
struct AccessMove {
    const char* name;
    bool strongBefore;
    bool strongAfter;
};
// Each row has the strong key on at least one side, so the record in preferences.ini is always
// involved. Tests below use rows 0 and 1 by index.
constexpr AccessMove kAccessMoves[] = {
    {"to the strong key", false, true},
    {"a new access password beside the strong key", true, true},
    {"to the compatible key", true, false},
};

// The folder after an apply, as the next start reads it: which access password and which list
// password open it ("old ..." or "new ..."), and the names in the folder.
struct Reopened {
    // Each is "old", "new", "none" or "both", or stays empty when the folder could not be read at
    // all.
    std::string access, list;
    std::set<std::string> names;
    // The names are compared too, so a staging file left behind fails a test even when the
    // passwords are right.
    bool operator==(const Reopened&) const = default;
};

// Lets the test framework print a readable state when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Reopened& r) {
    out << "access " << r.access << ", list " << r.list << ", files";
    for (const std::string& name : r.names) out << " " << name;
    return out;
}

// Both states have the same three names and differ only in which passwords open them.
const Reopened kOldState{"old", "old", {"forms.dat", "preferences.ini", "settings.dat"}};
const Reopened kNewState{"new", "new", {"forms.dat", "preferences.ini", "settings.dat"}};

struct AccessInstallation : TestInstallation {
    Preferences preferences;

    explicit AccessInstallation(const AccessMove& move) {
        keys.setupParameters = kArgon2Floor;
        add({{"alice", "pw", "http://a/"}});
        settings.protectWithPassword = 1;
        settings.encryptStoredPasswords = 1;
        if (move.strongBefore) {
            EXPECT_TRUE(establishStrongEncryption(settings, keys, "old words"));
            EXPECT_TRUE(setStrongAccessPassword(settings, preferences, "old door", kArgon2Floor));
        } else {
            establishEncryption(settings, keys, "old words");
            setAccessPassword(settings, "old door");
        }
        RecordingPrompt quiet;
        EXPECT_EQ(writeSettingsAndList(settings, files, records, keys, true, quiet, &preferences),
                  ApplyWrite::Written);

        SettingsPageValues values = storedPageValues(settings);
        values.encryptPassword = values.encryptConfirmation = "new words";
        values.protectPassword = values.protectConfirmation = "new door";
        values.encryptPasswordChanged = values.protectPasswordChanged = true;
        values.strongKey = move.strongAfter;
        RandomSource source;
        EXPECT_TRUE(applyPageValues(settings, keys, preferences, values, source));
        EXPECT_EQ(usesStrongAccessPassword(settings), move.strongAfter);
    }

    ApplyWrite apply() {
        return writeSettingsAndList(settings, files, records, keys, true, prompt, &preferences);
    }

    // Exactly one of the two passwords must open each: else "none" or "both".
    Reopened reopened() const {
        RecordingPrompt quiet;
        Reopened result;
        // An early return leaves both words empty, which equals neither the old nor the new state.
        if (!finishInterruptedApply(folder.path(), quiet)) return result;
        // Tries both passwords on the same loaded files, for example "old door" and "new door".
        // Equal answers mean "both" or "none", so a state in which the old password still works
        // beside the new one is not taken for "new".
        const auto opening = [&](const auto& opens, const char* what) {
            const bool oldOpens = opens(std::string("old ") + what);
            const bool newOpens = opens(std::string("new ") + what);
            return oldOpens == newOpens ? std::string(oldOpens ? "both" : "none") : oldOpens ? "old" : "new";
        };
        SavedSettings next;
        DataFiles nextFiles;
        useInstallFolder(nextFiles, folder.path());
        Preferences nextPreferences;
        // A preferences.ini that is missing or does not read also ends here with the words empty,
        // even if the list could be opened.
        if (!loadSettings(next, nextFiles, quiet) ||
            PreferencesFile(folder.path()).load(nextPreferences, quiet) != PreferencesFile::Outcome::Read)
            return result;
        result.access = opening(
            [&](const std::string& p) { return checkAccessPassword(next, nextPreferences, p); }, "door");
        result.list = opening(
            [&](const std::string& p) {
                // Each try works on its own copies, so what the first password loads cannot help
                // the second.
                SavedSettings reader = next;
                DataFiles readerFiles = nextFiles;
                StoredPasswordList readerList;
                StoredPasswordsKeys readerKeys;
                return checkStoredPasswordsPassword(reader, readerFiles, readerKeys, p) &&
                       loadEncryptedStoredPasswords(readerList, reader, readerFiles, readerKeys, quiet) &&
                       readerList.size() == 1;
            },
            "words");
        // Read after finishInterruptedApply, so a staging file found here is one that it failed to
        // settle.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            result.names.insert(entry.path().filename().string());
        return result;
    }
};

using ApplyWithAccessRecord = testing::Test;

}  // namespace

TEST_F(ApplyWithAccessRecord, TheRecordMovesWithBothFiles) {
    for (const AccessMove& move : kAccessMoves) {
        AccessInstallation installation(move);
        EXPECT_EQ(installation.reopened(), kOldState) << move.name << ": nothing written yet";
        EXPECT_EQ(installation.apply(), ApplyWrite::Written) << move.name;
        EXPECT_TRUE(installation.prompt.boxes.empty()) << move.name;
        EXPECT_EQ(installation.reopened(), kNewState) << move.name;
    }
}

#if !defined(_WIN32)
// The writes are settings.dat's, forms.dat's and preferences.ini's staging files, in that order (the
// first is shown for the pair above); a failed rename is made by removing the temporary under the
// writer.
TEST_F(ApplyWithAccessRecord, AFailedWriteOfAnyFileLeavesAllThreeWithTheirOldMeaning) {
    const std::pair<int, const char*> faults[] = {
        {2, "forms.dat could not be written: "},
        {3, "preferences.ini could not be written: "},
    };
    for (const AccessMove& move : kAccessMoves) {
        for (const auto& [failingWrite, reported] : faults) {
            SCOPED_TRACE(std::string(move.name) + ", write " + std::to_string(failingWrite));
            AccessInstallation installation(move);
            WriteFaults fault;
            auto writes = std::make_shared<int>(0);
            fault.whileTemporaryExists = [writes,
                                          failing = failingWrite](const std::filesystem::path& temporary) {
                if (++*writes == failing) std::filesystem::remove(temporary);
            };
            installation.disk.write = fault;
            EXPECT_EQ(installation.apply(), ApplyWrite::NotWritten);
            installation.disk.write = {};
            ASSERT_EQ(installation.prompt.boxes.size(), 1u);
            EXPECT_EQ(installation.prompt.boxes[0].text.rfind(reported, 0), 0u)
                << installation.prompt.boxes[0].text;
            EXPECT_EQ(installation.reopened(), kOldState);
        }
    }
}

TEST_F(ApplyWithAccessRecord, AProcessStoppedAfterTheSwitchIsFinishedAtTheNextStart) {
    for (const AccessMove& move : kAccessMoves) {
        AccessInstallation installation(move);
        ASSERT_TRUE(stoppedBetweenReplacements(installation.disk, [&] { installation.apply(); }))
            << move.name;
        EXPECT_TRUE(std::filesystem::exists(applyStagingPath(installation.folder / "preferences.ini")));
        EXPECT_EQ(installation.reopened(), kNewState) << move.name;
    }
}
#endif

// The new files as staging files beside the old ones, as a kill before the switch leaves them: rolled
// back. With settings.dat missing beside its staging file (stopped inside its own replacement, the
// old file moved away under the system's temporary name; or a first Apply stopped before it) the new
// files are whole, and the switch is finished, never rolled back to a folder without settings.dat.
TEST_F(ApplyWithAccessRecord, AProcessStoppedBeforeTheSwitchIsRolledBackAtTheNextStart) {
    for (const bool settingsMissing : {false, true}) {
        for (const AccessMove& move : kAccessMoves) {
            SCOPED_TRACE(std::string(move.name) + (settingsMissing ? ", settings.dat missing" : ""));
            AccessInstallation installation(move);
            std::map<std::string, std::string> old;
            for (const char* name : {"settings.dat", "forms.dat", "preferences.ini"})
                old[name] = fileBytes(installation.folder / name);
            ASSERT_EQ(installation.apply(), ApplyWrite::Written);
            for (const auto& [name, bytes] : old) {
                const std::filesystem::path file = installation.folder / name;
                std::filesystem::rename(file, applyStagingPath(file));
                if (!settingsMissing || name != "settings.dat") putFile(file, bytes);
            }
            if (settingsMissing) putFile(installation.folder / "rf1A2B.tmp", old["settings.dat"]);
            EXPECT_EQ(installation.reopened(), settingsMissing ? kNewState : kOldState);
        }
    }
}

TEST_F(ApplyWithAccessRecord, ARecordThatCouldNotTakeItsPlaceWaitsForTheNextStart) {
    AccessInstallation installation(kAccessMoves[1]);
    const std::filesystem::path preferencesFile = installation.folder / "preferences.ini";
    installation.disk.betweenReplacements = [&] {
        std::filesystem::remove(preferencesFile);
        std::filesystem::create_directory(preferencesFile);
        putFile(preferencesFile / "x", "x");
    };
    EXPECT_EQ(installation.apply(), ApplyWrite::ListPending);
    ASSERT_EQ(installation.prompt.boxes.size(), 1u);
    EXPECT_EQ(installation.prompt.boxes[0].text.rfind("preferences.ini could not be replaced: ", 0), 0u)
        << installation.prompt.boxes[0].text;
    EXPECT_EQ(installation.reopened().access, "") << "the folder is still in the way";

    std::filesystem::remove_all(preferencesFile);
    EXPECT_EQ(installation.reopened(), kNewState);
}

// A preferences.ini that does not read whole (damaged, a later version's, or larger than any file
// the program writes) is kept aside before the apply replaces it.
TEST_F(ApplyWithAccessRecord, APreferencesFileNotReadWholeIsKeptAsideFirst) {
    for (const std::string& text :
         {std::string("not the file's version line\n"), std::string("version = 9\n"),
          "version = 1\n" + std::string(kPreferencesMaxBytes * 64, ';')}) {
        SCOPED_TRACE(text.substr(0, 20));
        AccessInstallation installation(kAccessMoves[0]);
        putFile(installation.folder / "preferences.ini", text);
        EXPECT_EQ(installation.apply(), ApplyWrite::Written);
        std::size_t kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(installation.folder.path()))
            if (entry.path().filename().string().rfind("preferences.ini.bak-", 0) == 0) {
                ++kept;
                EXPECT_TRUE(fileBytes(entry.path()) == text);
            }
        EXPECT_EQ(kept, 1u);
    }
}

namespace {

// The names of the staging files and write path temporaries in a folder: none may stay after an
// apply that was refused.
std::set<std::string> leftoversIn(const std::filesystem::path& folder) {
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (isTemporaryName(name) || name.find(".tokenwerk-apply") != std::string::npos) left.insert(name);
    }
    return left;
}

}  // namespace

// A file the system will not let be replaced (read-only, held by another program) is found before the
// switch: nothing is replaced, whichever of the three it is, and the page's changes stay unapplied.
TEST_F(ApplyWithAccessRecord, AFileThatCannotBeReplacedStopsTheApplyBeforeAnyIs) {
    for (const AccessMove& move : kAccessMoves) {
        for (const char* refused : {"settings.dat", "forms.dat", "preferences.ini"}) {
            SCOPED_TRACE(std::string(move.name) + ", " + refused + " refused");
            AccessInstallation installation(move);
            installation.disk.refusesReplacing = [&](const std::filesystem::path& file) {
                return file.filename() == refused;
            };
            EXPECT_EQ(installation.apply(), ApplyWrite::NotWritten);
            installation.disk.refusesReplacing = {};
            ASSERT_EQ(installation.prompt.boxes.size(), 1u);
            EXPECT_EQ(
                installation.prompt.boxes[0].text,
                std::string(refused) +
                    " could not be replaced: access is denied. The settings were not applied: settings.dat "
                    "and forms.dat are unchanged.");
            EXPECT_TRUE(leftoversIn(installation.folder.path()).empty());
            EXPECT_EQ(installation.reopened(), kOldState);
        }
    }
}

#if defined(_WIN32)
// The same with the system's own refusal: a read-only file.
TEST_F(ApplyWithAccessRecord, AReadOnlyFileStopsTheApplyBeforeAnyIsReplaced) {
    for (const char* refused : {"forms.dat", "preferences.ini"}) {
        SCOPED_TRACE(refused);
        AccessInstallation installation(kAccessMoves[0]);
        const std::filesystem::path file = installation.folder / refused;
        constexpr auto kWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                std::filesystem::perms::others_write;
        std::filesystem::permissions(file, kWrite, std::filesystem::perm_options::remove);
        EXPECT_EQ(installation.apply(), ApplyWrite::NotWritten);
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        ASSERT_EQ(installation.prompt.boxes.size(), 1u);
        EXPECT_EQ(
            installation.prompt.boxes[0].text.rfind(std::string(refused) + " could not be replaced: ", 0), 0u)
            << installation.prompt.boxes[0].text;
        EXPECT_EQ(installation.reopened(), kOldState);
    }
}
#endif

// While the list is locked forms.dat is not written: whatever the page hands over, new key material
// or a new key is refused, and the files keep the key that opens the list.
TEST_F(ApplyBothFiles, ALockedListsKeyCannotChange) {
    struct Change {
        const char* name;
        bool encrypt;
        const char* password;  // typed into the encryption boxes; empty: none typed
        bool strong;
    };
    const Change changes[] = {
        {"a new compatible password", true, "new words", false},
        {"a new strong password", true, "new words", true},
        {"encryption switched off", false, "", false},
    };
    for (const bool strongBefore : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + (strongBefore ? ", strong key" : ", compatible key"));
            TestInstallation installation;
            installation.keys.setupParameters = kArgon2Floor;
            installation.add(someRecords());
            installation.settings.encryptStoredPasswords = true;
            if (strongBefore)
                ASSERT_TRUE(establishStrongEncryption(installation.settings, installation.keys, "old words"));
            else
                establishEncryption(installation.settings, installation.keys, "old words");
            ASSERT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                           installation.keys, true, installation.prompt),
                      ApplyWrite::Written);
            const std::string oldSettings = fileBytes(installation.folder / "settings.dat");
            const std::string oldForms = fileBytes(installation.folder / "forms.dat");
            installation.keys.wipe();  // locked
            installation.records.clear();

            SettingsPageValues values = storedPageValues(installation.settings);
            values.encrypt = change.encrypt;
            if (*change.password) {
                values.encryptPassword = values.encryptConfirmation = change.password;
                values.encryptPasswordChanged = true;
            }
            values.strongKey = change.strong;
            SecureRandom source;
            Preferences preferences;
            ASSERT_TRUE(
                applyPageValues(installation.settings, installation.keys, preferences, values, source));
            EXPECT_EQ(writeSettingsAndList(installation.settings, installation.files, installation.records,
                                           installation.keys, false, installation.prompt),
                      ApplyWrite::NotWritten);
            ASSERT_EQ(installation.prompt.boxes.size(), 1u);
            EXPECT_EQ(installation.prompt.boxes[0].text.rfind("The stored passwords are locked: ", 0), 0u)
                << installation.prompt.boxes[0].text;
            EXPECT_EQ(fileBytes(installation.folder / "settings.dat"), oldSettings);
            EXPECT_EQ(fileBytes(installation.folder / "forms.dat"), oldForms);
            EXPECT_TRUE(leftoversIn(installation.folder.path()).empty());
        }
    }
}

#if !defined(_WIN32)
namespace {

// Runs `apply` in a child process stopped at its `step`th step that touches a file: a staging file's
// last step before its rename, the check of a file before the switch, a replacement. True when it was
// stopped there.
bool stoppedAtStep(FailingFileSystem& disk, int step, const std::function<void()>& apply) {
    const pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) {
        auto count = std::make_shared<int>(0);
        const auto stopAt = [count, step] {
            if (++*count == step) _exit(7);
        };
        disk.write.beforeReplacing = [stopAt](const std::filesystem::path&) { stopAt(); };
        disk.refusesReplacing = [stopAt](const std::filesystem::path&) {
            stopAt();
            return false;
        };
        apply();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 7;
}

}  // namespace

// Encryption switched on or off, or its password changed: two staging files, two checks, two
// replacements. Stopped at any of them, the next start opens the list with one of the passwords only.
TEST_F(ApplyBothFiles, AProcessStoppedAtAnyStepOpensWithTheOldOrTheNewPassword) {
    for (const Switch& s : kSwitches) {
        int newStates = 0;
        for (int step = 1; step <= 6; ++step) {
            SCOPED_TRACE(std::string(s.name) + ", step " + std::to_string(step));
            SwitchingInstallation installation(s);
            ASSERT_TRUE(stoppedAtStep(installation.disk, step, [&] {
                writeSettingsAndList(installation.settings, installation.files, installation.records,
                                     installation.keys, true, installation.prompt);
            }));
            const bool isNew = installation.listOnRestart(s.newPassword).has_value();
            if (isNew)
                installation.expectOnlyNewStateOpens(s);
            else
                installation.expectOnlyOldStateOpens(s);
            newStates += isNew;
        }
        EXPECT_EQ(newStates, 1) << s.name << ": only the stop at forms.dat's replacement is after the switch";
    }
}

// Stopped at every step of an apply that touches a file: each staging file's last step before its
// rename, each check and each replacement. The next start opens the folder with exactly one of the two
// passwords, and nothing of it is left beside the files.
TEST_F(ApplyWithAccessRecord, AProcessStoppedAtAnyStepOpensWithTheOldOrTheNewPasswords) {
    constexpr int kStagingWrites = 3;
    constexpr int kReplacementSteps = 6;  // three checks, three replacements
    for (const AccessMove& move : kAccessMoves) {
        std::set<std::string> seen;
        for (int step = 1; step <= kStagingWrites + kReplacementSteps; ++step) {
            SCOPED_TRACE(std::string(move.name) + ", step " + std::to_string(step));
            AccessInstallation installation(move);
            ASSERT_TRUE(stoppedAtStep(installation.disk, step, [&] { installation.apply(); }))
                << "stopped there";
            const Reopened state = installation.reopened();
            EXPECT_TRUE(state == kOldState || state == kNewState) << state;
            seen.insert(state.access);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"old", "new"})) << "both sides of the switch were stopped at";
    }
}
#endif
