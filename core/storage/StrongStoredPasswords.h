#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"
#include "core/UserPrompt.h"
#include "core/storage/DataFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/StoredPasswordsKeys.h"

// The stored passwords in the strong format. settings.dat keeps its layout: the encryption option
// is on and the compatible format's salts and verifier stay empty; the Argon2id parameters and salt
// live in forms.dat, and the key, once derived, in keys.strongKey.

// True when settings.dat's encryption option is on without the compatible format's key material.
bool usesStrongKey(const SavedSettings& settings);

// A new key under a new salt and this machine's setup parameters; the compatible format's material
// is emptied and the layout becomes the encrypted one. False when the key could not be derived: then there is
// no key, and no save of the list can be made until one is.
bool establishStrongEncryption(SavedSettings& settings, StoredPasswordsKeys& keys, std::string_view password);

// Whether `password` opens the list. A forms.dat in the strong format is opened with the key the
// password gives for its parameters (the tag is the check; nothing else is stored); without a
// forms.dat the list is empty and the password becomes its key. A forms.dat that cannot be tried
// (damaged header, another format, unreadable) lets the load that follows say why and keep the list
// locked. On success keys.strongKey holds the key.
bool checkStrongPassword(const DataFiles& files, StoredPasswordsKeys& keys, std::string_view password);

// Appends the records of `bytes` (forms.dat) opened with keys.strongKey to `list`. A file that does
// not open with it is reported, "Password file has been corrupted.", marked in `files`, and the list
// stays locked.
bool loadStrongStoredPasswords(StoredPasswordList& list, DataFiles& files, const StoredPasswordsKeys& keys,
                               std::string_view bytes, UserPrompt& prompt);

// forms.dat's bytes for `list` sealed with keys.strongKey, and the check the written file
// must pass; nothing when the cipher failed (reported).
struct StrongImage {
    std::string bytes;
    ReadBackCheck readBack;
};
std::optional<StrongImage> strongFormsImage(const StoredPasswordList& list, const StoredPasswordsKeys& keys,
                                            UserPrompt& prompt);
