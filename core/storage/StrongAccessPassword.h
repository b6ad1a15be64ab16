#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/SavedSettings.h"
#include "core/storage/Preferences.h"
#include "core/storage/StrongKey.h"

// The access password's check with the strong format: Argon2id, like the list's key, kept in
// preferences.ini under kAccessPasswordKey as "argon2id$m=MEMORY,t=PASSES,p=LANES$SALT$HASH" (salt
// and hash in hex); settings.dat's digest field stays empty.
//
// settings.dat names the check: with protection on, a digest there is the check and an empty field
// sends it to the record. settings.dat is the file an Apply replaces first, so a preferences.ini
// left behind by a failed or interrupted Apply can never decide against it.
inline constexpr std::string_view kAccessPasswordKey = "access-password";

inline constexpr const char* kAccessRecordUnusableMessage =
    "The access password cannot be checked: its record in preferences.ini is missing or damaged, "
    "so no password is accepted. Restore preferences.ini from its copy to open the window.";

// True when settings.dat sends the access check to the record in preferences.ini.
bool usesStrongAccessPassword(const SavedSettings& settings);

// The record for `password` under a new salt and the setup `parameters` (setupArgon2Parameters on
// this machine); nothing when the derivation failed.
std::optional<std::string> strongAccessPasswordRecord(std::string_view password,
                                                      const Argon2Parameters& parameters);

// True when `password` gives the record's hash. A record that is malformed or names parameters no
// setup writes matches nothing, and nothing is derived for it.
bool matchesStrongAccessPassword(std::string_view record, std::string_view password);

// Stores the access password in the strong form: the record in `preferences` under the setup
// `parameters`, settings.dat's digest emptied. False (nothing changed) when the derivation failed.
bool setStrongAccessPassword(SavedSettings& settings, Preferences& preferences, std::string_view password,
                             const Argon2Parameters& parameters);

// Stores the access password in the compatible form: the digest in settings.dat, no record.
void setCompatibleAccessPassword(SavedSettings& settings, Preferences& preferences,
                                 std::string_view password);

enum class AccessVerdict {
    Accepted,
    Refused,
    // The record the check needs is missing, malformed or asks for parameters no setup writes:
    // nothing can be accepted, and nothing was derived.
    RecordUnusable,
};

// The access check of the form settings.dat names (above).
AccessVerdict checkAccess(const SavedSettings& settings, const Preferences& preferences,
                          std::string_view password);
bool checkAccessPassword(const SavedSettings& settings, const Preferences& preferences,
                         std::string_view password);
