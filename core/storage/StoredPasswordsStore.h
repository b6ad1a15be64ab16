#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"
#include "core/UserPrompt.h"
#include "core/storage/ApplyBothFiles.h"
#include "core/storage/DataFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/ListState.h"
#include "core/storage/StoredPasswordsKeys.h"

// True when the settings.dat in `files.installFolder` holds the encryption option and the salts,
// seeds and verifier that `settings` holds in memory, so a list encrypted now opens with that file.
bool keyMaterialOnDiskMatches(const SavedSettings& settings, const DataFiles& files);

inline constexpr const char* kLockNeedsEncryptionMessage =
    "To lock 'Stored Passwords', you need to turn on 'Stored Passwords Encryption' option!";
inline constexpr const char* kLockEmptyListMessage = "'Stored Passwords' list is empty";

// The stored passwords: the records (records()), their place on disk and their lock: which format
// forms.dat is written in and the key it is written with (keys()), and whether the list is in memory
// (lockState). It reads the saved settings for the encryption option and key material, and writes
// them beside the list. The program's main window drives it; its password dialog does the checking.
// A lock empties the list and wipes the key.
class StoredPasswordsStore {
  public:
    StoredPasswordsStore(SavedSettings& settings, DataFiles& files) : settings_(settings), files_(files) {}
    // The list is wiped when it goes, as at a lock.
    ~StoredPasswordsStore();
    StoredPasswordsStore(const StoredPasswordsStore&) = delete;
    StoredPasswordsStore& operator=(const StoredPasswordsStore&) = delete;

    StoredPasswordList& records() { return records_; }
    const StoredPasswordList& records() const { return records_; }

    LockState lockState() const { return lockState_; }
    bool isLocked() const { return lockState_ == LockState::Locked; }
    StoredPasswordsKeys& keys() { return keys_; }
    const StoredPasswordsKeys& keys() const { return keys_; }

    // Right after the settings were loaded: an encrypted list starts locked and empty, a plain one
    // is loaded at once. True when a list was loaded.
    bool start(UserPrompt& prompt);

    // Saves the settings, then the list (never the encrypted list while it is locked: the empty
    // list in memory would replace the records on disk). A failed settings save does not hold the
    // list back as long as the settings.dat on disk still opens it: a plain list always, an
    // encrypted one when the key material on disk is the one in memory. True when everything was
    // written.
    bool saveAll(UserPrompt& prompt);

    // Apply's save: settings.dat, the list (unless locked) and, when given, preferences.ini as one
    // step, all or none (see ApplyBothFiles.h).
    ApplyWrite saveAllTogether(UserPrompt& prompt, const Preferences* preferences = nullptr);

    enum class LockOutcome { Locked, EncryptionOff, ListEmpty, SaveFailed };
    // Saves and empties the list. A failed save leaves it unlocked and in memory.
    LockOutcome lock(UserPrompt& prompt);

    // After the password dialog accepted the stored-passwords password (the key and vector are in
    // memory): loads the encrypted list. A forms.dat that is there but cannot be read keeps the
    // list locked.
    void unlockLoaded(UserPrompt& prompt);
    // The same with forms.dat read already (its bytes, or the failure in `result`), and with the
    // records a strong key opened them into, when it did: nothing is read or decrypted again.
    void unlockRead(const std::optional<std::string>& bytes, FileResult result,
                    std::vector<StoredPassword>* opened, UserPrompt& prompt);

  private:
    void clearList();

    SavedSettings& settings_;
    DataFiles& files_;
    StoredPasswordList records_;
    StoredPasswordsKeys keys_;
    LockState lockState_ = LockState::Unlocked;
};
