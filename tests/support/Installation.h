#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/InstallFolder.h"
#include "core/SavedSettings.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

// The settings a fresh installation starts with.
inline SavedSettings defaultSettings() {
    SavedSettings settings;
    setDefaultSettings(settings);
    return settings;
}

// The data files of an installation in `folder`.
inline DataFiles dataFilesIn(const std::filesystem::path& folder) {
    DataFiles files;
    useInstallFolder(files, folder);
    return files;
}

// Writes settings.dat and forms.dat as the program saves them: `list` encrypted while its key is
// in memory, plain otherwise.
inline void saveDataFiles(SavedSettings& settings, DataFiles& files, const StoredPasswordList& list,
                          const StoredPasswordsKeys& keys, UserPrompt& prompt) {
    EXPECT_TRUE(saveSettings(settings, files, prompt));
    EXPECT_TRUE(keys.format == ListFormat::Encrypted
                    ? saveEncryptedStoredPasswords(list, settings, files, keys, prompt)
                    : savePlainStoredPasswords(list, files, files.formsFilePath, prompt));
}

// The same, reached through `fileSystem`.
inline DataFiles dataFilesOn(FileSystemAccess& fileSystem, const std::filesystem::path& folder) {
    DataFiles files = dataFilesIn(folder);
    files.fileSystem = &fileSystem;
    return files;
}

// What the next start of the program reads from a folder: settings.dat loaded into `saved`, the
// data files' place and state in `files`, the list not yet opened.
struct NextStart {
    SavedSettings saved;
    DataFiles files;
};

inline NextStart nextStartIn(const std::filesystem::path& folder) {
    NextStart next;
    useInstallFolder(next.files, folder);
    RecordingPrompt quiet;
    EXPECT_TRUE(loadSettings(next.saved, next.files, quiet));
    return next;
}

// The settings the next start of the program reads from `folder`.
inline SavedSettings settingsOfNextStart(const std::filesystem::path& folder) {
    return nextStartIn(folder).saved;
}

// An installation folder in a temporary folder: the settings of a fresh installation, its data
// An installation folder in a temporary folder: the settings of a fresh installation, its data
// files, reached through `disk` (the real file system, failing where a test says), its stored
// passwords and their key while it is known, and a prompt that records what the core reports.
struct TestInstallation {
    TempFolder folder;
    FailingFileSystem disk;
    SavedSettings settings = defaultSettings();
    DataFiles files = dataFilesOn(disk, folder.path());
    StoredPasswordList records;
    StoredPasswordsKeys keys;
    RecordingPrompt prompt;

    void add(const std::vector<StoredPassword>& more) {
        records.insert(records.end(), more.begin(), more.end());
    }
    // Encryption switched on under `password` with the compatible key, the key in memory.
    void encrypt(std::string_view password) {
        settings.encryptStoredPasswords = true;
        establishEncryption(settings, keys, password);
    }
    // settings.dat and forms.dat as the program saves them.
    void save() { saveDataFiles(settings, files, records, keys, prompt); }
    NextStart restart() const { return nextStartIn(folder.path()); }

    std::string dir() const { return folder.path().string(); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
};
