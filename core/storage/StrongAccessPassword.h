#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/AppSettings.h"
#include "core/storage/Preferences.h"

// The access password's check with the strong format: Argon2id, like the list's key, kept in
// preferences.ini under kAccessPasswordKey as "argon2id$m=MEMORY,t=PASSES,p=LANES$SALT$HASH" (salt
// and hash in hex); settings.dat's digest field stays empty.
inline constexpr std::string_view kAccessPasswordKey = "access-password";

// The record for `password` under a new salt and this machine's setup parameters; nothing when the
// derivation failed.
std::optional<std::string> strongAccessPasswordRecord(std::string_view password);

// True when `password` gives the record's hash. A record that is malformed or names parameters no
// setup writes matches nothing, and nothing is derived for it.
bool matchesStrongAccessPassword(std::string_view record, std::string_view password);

// Stores the access password in the strong form: the record in `preferences`, settings.dat's digest
// emptied. False (nothing changed) when the derivation failed.
bool setStrongAccessPassword(AppSettings& settings, Preferences& preferences, std::string_view password);

// The access check of either form: the strong record when preferences.ini holds one, else the digest.
bool checkAccessPassword(const AppSettings& settings, const Preferences& preferences,
                         std::string_view password);
