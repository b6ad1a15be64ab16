#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"
#include "core/UserPrompt.h"
#include "core/engine/RandomSource.h"
#include "core/storage/ApplyBothFiles.h"
#include "core/storage/CsvFile.h"
#include "core/storage/DataFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/FolderLock.h"
#include "core/storage/ImportExport.h"
#include "core/storage/Preferences.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SettingsApply.h"
#include "core/storage/StoredPasswordsStore.h"

// One try of the stored-passwords password, made on copies so that it may run off the owner's
// thread (a strong key takes half a second to derive): it reads forms.dat once and, with the strong
// key, opens it with the key the password gives. Installation::finishUnlock takes its key and
// records; nothing of the installation changes before.
class UnlockAttempt {
  public:
    // True when the password is right, or when forms.dat cannot be tried (finishUnlock then says why
    // and the list stays locked). False for a wrong password.
    bool tryPassword(std::string_view password);

  private:
    friend class Installation;
    UnlockAttempt(const SavedSettings& settings, const DataFiles& files, const StoredPasswordsKeys& keys)
        : settings_(settings), files_(files) {
        keys_.setupParameters = keys.setupParameters;
    }
    void readFormsFile();

    SavedSettings settings_;
    DataFiles files_;
    StoredPasswordsKeys keys_;
    std::optional<std::string> bytes_;
    FileResult readResult_;
    WipedRecords opened_;
    bool haveRecords_ = false;
    bool accepted_ = false;
};

// The Settings page's values turned into the fields they change, on copies (so that the derivation
// of a strong key may run off the owner's thread); Installation::apply writes them.
class SettingsChange {
  public:
    // The page's values into the copies (see applyPageValues); false when a key or record could
    // not be derived.
    bool derive(SettingsPageValues& values, IndexSource& source);
    // What the page stores beside its values: the hot keys, the clipboard delay and the history option.
    SavedSettings& settings() { return settings_; }
    Preferences& preferences() { return preferences_; }

  private:
    friend class Installation;
    SettingsChange(const SavedSettings& settings, const StoredPasswordsKeys& keys,
                   const Preferences& preferences)
        : settings_(settings), keys_(keys), preferences_(preferences) {}

    SavedSettings settings_;
    StoredPasswordsKeys keys_;
    Preferences preferences_;
};

// One installation folder and everything the program and the command line tool keep of it: the saved
// settings, the data files' state, the preferences, the stored passwords with their keys and lock,
// and the folder's lock. Each of its users' steps is one call that either succeeds or changes
// nothing, and says why through the prompt it is given. The records and keys are never handed out
// to change: edits go through its methods. The settings and preferences are, for the pages that edit
// the generator's rules, the placement and the presets; their key material changes only by apply.
class Installation {
  public:
    // The folder's files are read and written through `fileSystem`: the real one but in tests.
    explicit Installation(const std::filesystem::path& folder = {},
                          FileSystemAccess& fileSystem = realFileSystem());
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    // The folder's lock: one writer at a time. False (failure() says why) when it was not had.
    bool lockFolder(std::chrono::milliseconds patience);
    void unlockFolder() { folderLock_ = FolderLock(); }
    const std::string& folderLockFailure() const { return folderLock_.failure(); }

    // What a start reads. The folder's writer first settles an interrupted Apply or replacement;
    // a reader leaves the files as they are.
    struct Opening {
        bool settle = true;
        bool preferences = true;
        bool storedPasswords = true;
        // With preferences: what a damaged preferences.ini becomes.
        PreferencesFile::Damaged damagedPreferences = PreferencesFile::Damaged::KeepAside;
        // A settings.dat that is there but was not read (damaged as well as unreadable) stops the
        // opening: the command line tool runs on nothing else. The program goes on with the defaults.
        bool requireSettings = false;
        // Without it settings.dat is not read (a command about the presets alone).
        bool settings = true;
    };
    // Settles, then reads settings.dat, preferences.ini and the list (a plain one at once, an
    // encrypted one stays locked). False, after it was said why, when the settling failed or a
    // data file is there but could not be read: nothing may then be saved over it.
    bool open(UserPrompt& prompt, const Opening& opening);
    bool open(UserPrompt& prompt) { return open(prompt, Opening{}); }
    // True when a stopped Apply or replacement waits to be settled (see hasUnsettledReplacement).
    bool needsSettling() const;
    bool settleInterruptedApply(UserPrompt& prompt);
    // The settings as settings.dat holds them now (the defaults without one); nothing, reported,
    // when it cannot be read.
    std::optional<SavedSettings> settingsOnDisk(UserPrompt& prompt) const;

    const SavedSettings& settings() const { return settings_; }
    SavedSettings& settings() { return settings_; }
    const Preferences& preferences() const { return preferences_; }
    Preferences& preferences() { return preferences_; }
    const DataFiles& files() const { return files_; }
    const std::filesystem::path& folder() const { return files_.installFolder; }

    // The stored passwords.
    const StoredPasswordList& records() const { return store_.records(); }
    LockState lockState() const { return store_.lockState(); }
    bool isLocked() const { return store_.isLocked(); }
    ListFormat format() const { return store_.keys().format; }
    bool usesStrongKey() const;

    // Unlocking: an attempt on copies, tried anywhere, finished here. finishUnlock installs its key
    // and reads the list from the bytes it read: a forms.dat that is there but cannot be read (it is
    // said why) keeps the list locked. True when the list is unlocked.
    std::unique_ptr<UnlockAttempt> unlockAttempt() const;
    bool finishUnlock(UnlockAttempt& attempt, UserPrompt& prompt);
    enum class UnlockOutcome { Unlocked, WrongPassword, Unreadable };
    // Both on this thread.
    UnlockOutcome unlock(std::string_view password, UserPrompt& prompt);
    // Saves and empties the list, wiping its key (see StoredPasswordsStore::lock).
    using LockOutcome = StoredPasswordsStore::LockOutcome;
    LockOutcome lock(UserPrompt& prompt);

    // Edits of the unlocked list.
    void addRecord(StoredPassword record);
    // An index past the list's end changes nothing.
    void replaceRecord(std::size_t index, StoredPassword record);
    void deleteRecords(const std::vector<std::int32_t>& rows);
    // The records in memory are dropped (wiped) unsaved, as when an import ran out of memory.
    void discardRecords();

    // The Settings page's Apply: a change derived from the current values, then written with
    // settings.dat, forms.dat and preferences.ini as one step. NotWritten keeps everything as it was.
    SettingsChange settingsChange() const;
    ApplyWrite apply(SettingsChange&& change, UserPrompt& prompt);

    // Saves settings.dat and the list (see StoredPasswordsStore::saveAll); true when all was written.
    bool saveAll(UserPrompt& prompt);
    // Writes preferences.ini (only once it was read); false, reported, when it was not written.
    bool savePreferences(UserPrompt& prompt);
    // After an import: the list in its format, and settings.dat when the folder has none yet (without
    // it the folder's forms.dat is never read).
    bool saveRecords(UserPrompt& prompt);

    // Imports append to the list in memory (see ImportExport.h); the list is as it was on failure.
    bool importRecords(const std::filesystem::path& file, ImportLayout layout, UserPrompt& prompt,
                       std::size_t* bytesAfterLastRecord = nullptr);
    bool importRecordsNamed(std::string_view file, ImportLayout layout, UserPrompt& prompt,
                            std::size_t* bytesAfterLastRecord = nullptr);
    bool importCsvRecords(const std::filesystem::path& file, UserPrompt& prompt, CsvImportSummary& summary);
    bool exportRecords(const std::filesystem::path& file, UserPrompt& prompt);
    bool exportRecordsNamed(std::string_view file, UserPrompt& prompt);

    // The Argon2id parameters new strong keys get: those measured on this machine unless set (tests
    // set the floor, where more would only cost time).
    void setNewKeyParameters(std::optional<Argon2Parameters> parameters) {
        store_.keys().setupParameters = parameters;
    }

  private:
    SavedSettings settings_;
    DataFiles files_;
    Preferences preferences_;
    std::optional<PreferencesFile> preferencesFile_;
    StoredPasswordsStore store_{settings_, files_};
    FolderLock folderLock_;
};
