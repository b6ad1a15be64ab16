#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/SavedSettings.h"
#include "core/engine/RandomSource.h"
#include "core/storage/DataFiles.h"
#include "core/storage/StoredPasswordsKeys.h"

// The access password is kept only as its SHA-256 digest; the stored-passwords password only as
// salts, seeds and a verifier, from which the cipher key and vector are derived again on unlock.

void setAccessPassword(SavedSettings& settings, std::string_view password);
bool checkAccessPassword(const SavedSettings& settings, std::string_view password);

// Six characters: digit, capital, small, digit, capital, small.
std::string makeSalt(IndexSource& source);

// Interleaves the two texts character by character and draws the characters out of the result
// one by one with the exact generator seeded with `seed` (an instance of its own, so no other draw
// can come in between): the stored verifier, key and vector depend on this exact sequence.
std::string mixAndShuffle(std::string_view first, std::string_view second, std::int32_t seed);

// New salts, seeds and verifier in `settings`, key and vector in `keys` for `password`; the layout
// becomes the encrypted one. Salts and seeds come from `source`, which is the secure generator
// everywhere but in tests.
void establishEncryption(SavedSettings& settings, StoredPasswordsKeys& keys, std::string_view password,
                         IndexSource& source);
void establishEncryption(SavedSettings& settings, StoredPasswordsKeys& keys, std::string_view password);

// The key and vector from the stored salts and seeds.
void deriveStoredPasswordsKeys(const SavedSettings& settings, StoredPasswordsKeys& keys,
                               std::string_view password);

// True when `password` matches the stored verifier (or opens the strong list in files.installFolder);
// the key is then derived.
bool checkStoredPasswordsPassword(const SavedSettings& settings, const DataFiles& files,
                                  StoredPasswordsKeys& keys, std::string_view password);
