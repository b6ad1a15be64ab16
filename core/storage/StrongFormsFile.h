#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StoredPassword.h"
#include "core/storage/StoredPasswordRecords.h"
#include "core/storage/StrongKey.h"

// The strong format of forms.dat:
//   the header text (39 bytes), which no other layout of the list begins with;
//   Argon2id's memory in KiB, passes and lanes, and the salt's length (four little-endian uint32);
//   the salt (16 bytes) and the nonce (12 bytes, new for every save);
//   the records in the plain layout (count, then three strings each), sealed with AES-256-GCM under
//   the derived key, with everything before them as associated data, and the 16-byte tag.
inline constexpr std::string_view kStrongFormsHeader = "##QuillbrookTokenwerk: Strong Forms 1##";
inline constexpr const char* kWrongPasswordMessage = "Wrong password.";

// True when `bytes` begin with the strong format's header text.
bool hasStrongFormsHeader(std::string_view bytes);

// The parameters and salt a strong file names. Nothing when its header is damaged or names
// parameters no setup of ours writes: such a file is refused before anything is derived.
struct StrongFileParameters {
    Argon2Parameters argon2;
    std::array<std::uint8_t, kStrongSaltBytes> salt{};
};
std::optional<StrongFileParameters> readStrongParameters(std::string_view bytes);
// The Argon2id parameters a strong file's header names, acceptable or not; nothing when the header
// itself is damaged (another text, cut short, a salt of another length).
std::optional<Argon2Parameters> namedStrongParameters(std::string_view bytes);

// The file for `records` under `key`, sealed with a fresh random nonce; nothing when the cipher fails.
std::optional<std::string> sealStrongForms(const std::vector<StoredPassword>& records, const StrongKey& key);

enum class StrongOpen {
    Opened,
    Damaged,        // the header or its parameters: "Password file has been corrupted."
    WrongPassword,  // the tag: another password, or any byte changed after the header
};
// Opens a strong file with a key already derived (the one its parameters and salt give).
StrongOpen openStrongForms(std::string_view bytes, const StrongKey& key,
                           std::vector<StoredPassword>& records);

// Derives the key `password` gives for the file `bytes` and opens it. `key` is set only when it opened.
StrongOpen unlockStrongForms(std::string_view bytes, std::string_view password,
                             std::shared_ptr<const StrongKey>& key, std::vector<StoredPassword>& records);
