#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/SavedSettings.h"
#include "core/engine/RandomSource.h"
#include "core/storage/Preferences.h"
#include "core/storage/StoredPasswordsKeys.h"

// What the Settings page holds until Apply: its three ticks, its four password boxes and whether
// the user typed a new password since the last reset or apply.
struct SettingsPageValues {
    bool startWithWindows = false;
    bool protect = false;
    bool encrypt = false;
    std::string protectPassword;
    std::string protectConfirmation;
    std::string encryptPassword;
    std::string encryptConfirmation;
    bool protectPasswordChanged = false;
    bool encryptPasswordChanged = false;
    // A new encryption password gets the strong key (Argon2id and AES-256-GCM), else the compatible one.
    bool strongKey = false;
};

inline constexpr const char* kProtectPasswordEmptyMessage =
    "Password for 'Protect QuillbrookTokenwerk with password' option is empty. Please try again.";
inline constexpr const char* kEncryptPasswordEmptyMessage =
    "Password for 'Stored Passwords Encryption' option is empty. Please try again.";
inline constexpr const char* kProtectConfirmationWrongMessage =
    "Confirmation password for 'Protect QuillbrookTokenwerk with password' option is wrong. Please try "
    "again.";
inline constexpr const char* kEncryptConfirmationWrongMessage =
    "Confirmation password for 'Stored Passwords Encryption' option is wrong. Please try again.";
inline constexpr const char* kAccessPasswordAgainMessage =
    "Password for 'Protect QuillbrookTokenwerk with password' option is needed again: it is kept the same "
    "way as the stored passwords' new key. Please enter it twice.";
inline constexpr const char* kKeyNotDerivedMessage =
    "The key could not be derived: the system did not give the memory it needs. The settings were not "
    "applied: settings.dat and forms.dat are unchanged.";
inline constexpr const char* kShortEncryptionPasswordMessage =
    "For safe encryption recommended password length is 8 characters or more.";

// The password boxes never show a stored password: they hold the first 8 characters of the stored
// hash or verifier instead, so an apply that leaves them alone compares equal and changes nothing.
std::string passwordStandIn(std::string_view stored);

// The values as stored in `settings`, the boxes filled with the stand-ins, nothing typed.
SettingsPageValues storedPageValues(const SavedSettings& settings);

// Why `values` cannot be applied (the first of the four refusals), or null when they can.
// The comparisons are exact and case-sensitive.
const char* applyRefusal(const SettingsPageValues& values);

// The access password is kept the way the list is: with Argon2id while the list has the strong key,
// else as settings.dat's digest. An apply that moves the list from one to the other while protection
// stays on needs the access password typed again, since neither form gives the password back.
const char* accessPasswordRefusal(const SavedSettings& settings, const SettingsPageValues& values);

// An encryption password shorter than 8 characters is applied, but the user is told.
bool wantsLongerEncryptionPassword(const SettingsPageValues& values);

// Stores applicable `values` in `settings`, `keys` and `preferences`: the start option, the access password
// (settings.dat's digest, or the Argon2id record in preferences with the digest emptied, as the list
// after the apply is kept), and the encryption material (new for a new password, drawn from
// `source`; emptied when switched off). A password box whose text is its stand-in holds no new
// password, whatever was typed meanwhile. Afterwards `values` are the stored ones again, with the
// boxes holding the new stand-ins. A new strong key or record gets `keys`' setup parameters. False
// when one could not be derived: then the caller puts everything back and writes nothing.
bool applyPageValues(SavedSettings& settings, StoredPasswordsKeys& keys, Preferences& preferences,
                     SettingsPageValues& values, IndexSource& source);

// The stored fields an apply changes (the options, the hot keys and the encryption material with
// its key in memory), kept so that an apply whose files could not be written leaves nothing changed.
struct AppliedFields {
    bool startWithWindows = false;
    bool protectWithPassword = false;
    std::string accessPasswordHash;
    std::int32_t generateHotKey = 0;
    std::int32_t fillFormHotKey = 0;
    std::int32_t fillSubmitHotKey = 0;
    bool encryptStoredPasswords = false;
    std::string verifierSalt, keySalt, ivSalt, encryptionVerifier;
    std::int32_t verifierSeed = 0, keySeed = 0, ivSeed = 0;
    StoredPasswordsKeys keys;

    static AppliedFields of(const SavedSettings& settings, const StoredPasswordsKeys& keys);
    void restore(SavedSettings& settings, StoredPasswordsKeys& keys) const;
};
