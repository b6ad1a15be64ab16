#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/InstallFolder.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

// The settings a fresh installation in `folder` starts with.
inline AppSettings freshSettings(const std::filesystem::path& folder) {
    AppSettings settings;
    useInstallFolder(settings, folder);
    setDefaultSettings(settings);
    return settings;
}

// Writes settings.dat and forms.dat as the program saves them: the list encrypted while its key is
// in memory, plain otherwise.
inline void saveDataFiles(AppSettings& settings, const StoredPasswordsKeys& keys, UserPrompt& prompt) {
    EXPECT_TRUE(saveSettings(settings, prompt));
    EXPECT_TRUE(keys.storageMode == kEncryptedStorage
                    ? saveEncryptedStoredPasswords(settings, keys, prompt)
                    : savePlainStoredPasswords(settings, settings.formsFilePath, prompt));
}

// The settings the next start of the program reads from `folder`: settings.dat loaded, the list
// not yet opened.
inline AppSettings settingsOfNextStart(const std::filesystem::path& folder) {
    AppSettings next;
    useInstallFolder(next, folder);
    RecordingPrompt quiet;
    EXPECT_TRUE(loadSettings(next, quiet));
    return next;
}

// An installation folder in a temporary folder: the settings of a fresh installation pointed at
// it, the stored passwords' key while it is known, and a prompt that records what the core reports.
struct Installation {
    TempFolder folder;
    AppSettings settings = freshSettings(folder.path());
    StoredPasswordsKeys keys;
    RecordingPrompt prompt;

    void add(const std::vector<StoredPassword>& records) {
        settings.storedPasswords.insert(settings.storedPasswords.end(), records.begin(), records.end());
    }
    // Encryption switched on under `password` with the compatible key, the key in memory.
    void encrypt(std::string_view password) {
        settings.encryptStoredPasswords = 1;
        establishEncryption(settings, keys, password);
    }
    // settings.dat and forms.dat as the program saves them.
    void save() { saveDataFiles(settings, keys, prompt); }
    AppSettings restart() const { return settingsOfNextStart(folder.path()); }

    std::string dir() const { return folder.path().string(); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
};
