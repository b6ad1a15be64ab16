/*
 * Turns passwords into the digests, verifiers and cipher keys the settings work with, and checks
 * candidates against them. A password is hashed first; derive() then mixes that digest with a
 * salt's digest under a seed and hashes the result, once each for verifier, key and vector.
 * establishEncryption draws new salts and seeds and stores them in the settings, and
 * checkStoredPasswordsPassword repeats the derivation from them, so both sides must keep the same
 * steps.
 */
#include "core/storage/Passwords.h"

#include "core/platform/LockedMemory.h"
#include "core/storage/SameSecret.h"
#include "core/storage/Sha256.h"
#include "core/storage/StrongStoredPasswords.h"

namespace {

// The password's digest stands for the password: every text built from it is wiped.
std::string derive(std::string_view passwordDigest, std::string_view salt, std::int32_t seed) {
    // Two SHA-256 digests of 64 hex digits each make a mixed text of 128 characters, whatever the
    // length of password or salt.
    WipedString mixed(mixAndShuffle(passwordDigest, sha256Hex(salt), seed));
    return sha256Hex(mixed.text);
}

// The key and vector from the stored salts and seeds; the texts they were built in are wiped.
void deriveKeys(const SavedSettings& settings, StoredPasswordsKeys& keys, std::string digest) {
    // `digest` is this function's own copy, taken by value, so it can be wiped below without
    // touching the caller's.
    std::string key = derive(digest, settings.keySalt, settings.keySeed);
    std::string iv = derive(digest, settings.ivSalt, settings.ivSeed);
    keys.setCompatible(key, iv);
    for (std::string* text : {&digest, &key, &iv}) wipeString(*text);
}

}  // namespace

void setAccessPassword(SavedSettings& settings, std::string_view password) {
    settings.accessPasswordHash = sha256Hex(password);
}

bool checkAccessPassword(const SavedSettings& settings, std::string_view password) {
    // Hashes the candidate exactly as setAccessPassword does; a change to one without the other
    // locks out every stored password.
    return sameSecret(sha256Hex(password), settings.accessPasswordHash);
}

std::string makeSalt(IndexSource& source) {
    std::string salt;
    for (int i = 0; i < 2; ++i) {
        salt += static_cast<char>('0' + source.scaledModulo(10));
        salt += static_cast<char>('A' + source.scaledModulo(26));
        salt += static_cast<char>('a' + source.scaledModulo(26));
    }
    return salt;
}

std::string mixAndShuffle(std::string_view first, std::string_view second, std::int32_t seed) {
    RandomSource source;
    source.seed(seed);
    std::string mixed;
    // Reserved in full, since growing would leave copies of the text behind in freed memory.
    mixed.reserve(first.size() + second.size());
    // Once the shorter text runs out, the rest of the longer one follows unmixed: "abc" and "12"
    // give "a1b2c".
    for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
        if (i < first.size()) mixed += first[i];
        if (i < second.size()) mixed += second[i];
    }
    std::string result;
    result.reserve(mixed.size());
    while (!mixed.empty()) {
        const auto i = static_cast<std::size_t>(source.scaledModulo(static_cast<std::int32_t>(mixed.size())));
        result += mixed[i];
        mixed.erase(i, 1);
    }
    wipeString(mixed);
    return result;
}

void establishEncryption(SavedSettings& settings, StoredPasswordsKeys& keys, std::string_view password,
                         IndexSource& source) {
    settings.verifierSalt = makeSalt(source);
    settings.keySalt = makeSalt(source);
    settings.ivSalt = makeSalt(source);
    WipedString digest(sha256Hex(password));
    // With a repeatable source the order of draws decides the results: three salts, then the seeds
    // of verifier, key and vector.
    settings.verifierSeed = static_cast<std::int32_t>(source.scaled(32768));
    settings.encryptionVerifier = derive(digest.text, settings.verifierSalt, settings.verifierSeed);
    settings.keySeed = static_cast<std::int32_t>(source.scaled(32768));
    settings.ivSeed = static_cast<std::int32_t>(source.scaled(32768));
    deriveKeys(settings, keys, digest.text);
    keys.strongKey.reset();
    keys.format = ListFormat::Encrypted;
}

void establishEncryption(SavedSettings& settings, StoredPasswordsKeys& keys, std::string_view password) {
    SecureRandom source;
    establishEncryption(settings, keys, password, source);
}

void deriveStoredPasswordsKeys(const SavedSettings& settings, StoredPasswordsKeys& keys,
                               std::string_view password) {
    deriveKeys(settings, keys, sha256Hex(password));
}

bool checkStoredPasswordsPassword(const SavedSettings& settings, const DataFiles& files,
                                  StoredPasswordsKeys& keys, std::string_view password) {
    if (usesStrongKey(settings)) return checkStrongPassword(files, keys, password);
    // An empty verifier means there is nothing to match, so no password is accepted.
    if (settings.encryptionVerifier.empty()) return false;
    const WipedString digest(sha256Hex(password));
    const std::string verifier = derive(digest.text, settings.verifierSalt, settings.verifierSeed);
    // Returns before deriving, so a wrong password leaves `keys` as they were.
    if (!sameSecret(verifier, settings.encryptionVerifier)) return false;
    deriveStoredPasswordsKeys(settings, keys, password);
    return true;
}
